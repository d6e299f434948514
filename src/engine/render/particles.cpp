/*
 * Simulates bursts of particles and the ribbons behind moving objects, and turns both into
 * triangles that face the camera. Play arms the burst counters; each Update then emits the bursts
 * that are due, ages and moves the particles, removes the dead, extends the trail and ends the
 * play once nothing is left. AddTo only reads that state, so it can serve several views of one
 * frame. Awake and Play reserve room by the same peak that MostQuads reports. TrailRenderer is a
 * component of its own that keeps a similar list of aged points.
 */
#include "engine/render/particles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <glm/geometric.hpp>

#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/time/clock.h"

namespace engine::render {

REGISTER_TYPE(ParticleSystem::EmissionShape) {
    type.Field("box", &ParticleSystem::EmissionShape::box);
    type.Field("position", &ParticleSystem::EmissionShape::position);
    type.Field("rotation", &ParticleSystem::EmissionShape::rotation);
    type.Field("scale", &ParticleSystem::EmissionShape::scale);
}

REGISTER_TYPE(ParticleSystem, Behaviour) {
    type.FullName("ParticleSystem");
    type.Field("burstCount", &ParticleSystem::burstCount);
    type.Field("maxParticles", &ParticleSystem::maxParticles);
    type.Field("cycles", &ParticleSystem::cycles);
    type.Field("interval", &ParticleSystem::interval);
    type.Field("lifetime", &ParticleSystem::lifetime);
    type.Field("speed", &ParticleSystem::speed);
    type.Field("spread", &ParticleSystem::spread);
    type.Field("gravity", &ParticleSystem::gravity);
    type.Field("size", &ParticleSystem::size);
    type.Field("startColor", &ParticleSystem::startColor);
    type.Field("endColor", &ParticleSystem::endColor);
    type.Field("startFromGradient", &ParticleSystem::startFromGradient);
    type.Field("startGradient", &ParticleSystem::startGradient);
    type.Field("colorOverLifetime", &ParticleSystem::colorOverLifetime);
    type.Field("lifetimeGradient", &ParticleSystem::lifetimeGradient);
    type.Field("playOnAwake", &ParticleSystem::playOnAwake);
    type.Field("seed", &ParticleSystem::seed);
    type.Field("simulationSpeed", &ParticleSystem::simulationSpeed);
    type.Field("duration", &ParticleSystem::duration);
    type.Field("trailLength", &ParticleSystem::trailLength);
    type.Field("trailWidth", &ParticleSystem::trailWidth);
    type.Field("shape", &ParticleSystem::shape);
}

namespace {

// Closer than this, two points of a trail are one place (world units).
constexpr float kSamePlace = 1e-4f;

// The most particles that one play keeps alive at once: every burst whose particles may still
// live when the next comes (a particle lives at most `lifetime`), bounded by the cycles and by
// `maxParticles`.
size_t PeakOfOnePlay(const ParticleSystem& system) {
    if (system.burstCount <= 0 || system.maxParticles <= 0) return 0;
    // The same lower limit as in Update; if the two differed, the peak would be counted for
    // another rhythm than the one played.
    const float interval = std::max(0.01f, system.interval);
    // A lifetime of 0.8 at an interval of 0.5 gives ceil(1.6) + 1 = 3 bursts that may overlap;
    // with 12 particles each that is 36, or 12 when cycles is 1.
    int64_t bursts = int64_t(std::ceil(std::max(0.0f, system.lifetime) / interval)) + 1;
    if (system.cycles > 0) bursts = std::min<int64_t>(bursts, system.cycles);
    // The product is taken in 64 bits, so large settings do not overflow before maxParticles
    // bounds them.
    return size_t(std::min<int64_t>(bursts * system.burstCount, system.maxParticles));
}

template <class T>
LiveSet<T>& LiveOf() {
    static auto* set = new LiveSet<T>();  // outlives every static that may still leave it
    return *set;
}

}  // namespace

const LiveSet<ParticleSystem>& ParticleSystem::Live() { return LiveOf<ParticleSystem>(); }

namespace {
size_t& RoomAheadOfViews() {
    static size_t quads = 0;
    return quads;
}
}  // namespace

void ParticleSystem::SetRoomAhead(size_t quads) { RoomAheadOfViews() = quads; }

size_t ParticleSystem::RoomAhead() { return RoomAheadOfViews(); }

size_t ParticleSystem::MostQuads() const {
    constexpr float kFramesASecond = 60;
    // A trail of 0.5 seconds counts as 30 + 1 = 31 quads.
    const size_t ribbon = trailLength > 0 ? size_t(std::ceil(trailLength * kFramesASecond)) + 1 : 0;
    return PeakOfOnePlay(*this) + ribbon;
}

void ParticleSystem::OnLiveChanged(bool live) {
    if (live) {
        LiveOf<ParticleSystem>().Add(*this, _liveSlot);
    } else {
        LiveOf<ParticleSystem>().Remove(_liveSlot);
    }
}

const LiveSet<TrailRenderer>& TrailRenderer::Live() { return LiveOf<TrailRenderer>(); }

void TrailRenderer::OnLiveChanged(bool live) {
    if (live) {
        LiveOf<TrailRenderer>().Add(*this, _liveSlot);
    } else {
        LiveOf<TrailRenderer>().Remove(_liveSlot);
    }
}

void ParticleSystem::Awake() {
    // The shifts and xors in Random turn a state of 0 into 0 for ever, so a seed of 0 is replaced
    // by 1.
    _state = seed ? seed : 1;
    // Room for a whole play is taken when the system is made, so that its bursts, often in the
    // middle of a race, allocate nothing.
    _particles.reserve(PeakOfOnePlay(*this));
    if (playOnAwake) Play();
}

float ParticleSystem::Random() {
    // A generator of the system's own, so that an effect looks the same on every run.
    _state ^= _state << 13;
    _state ^= _state >> 17;
    _state ^= _state << 5;
    // The low 24 bits over 2^24 give a value from 0 up to but not including 1; a float holds 24
    // bits exactly, so nothing rounds up to 1.
    return static_cast<float>(_state & 0xFFFFFF) / static_cast<float>(0x1000000);
}

void ParticleSystem::Play() {
    // Settings changed since the system was made may ask for more.
    if (const size_t peak = PeakOfOnePlay(*this); _particles.capacity() < peak)
        _particles.reserve(peak);
    // Particles still alive stay, and the random state runs on rather than going back to the seed,
    // so a second play differs from the first.
    _playing = true;
    _emitting = true;
    _burstsDone = 0;
    // The next Update that moves time takes this below 0 and so emits the first burst at once.
    _untilBurst = 0;
    // Raised after the state is set, so a listener sees the system playing and may stop it.
    onPlay.Invoke();
}

// Without `clear` the live particles go on moving and dying in Update, and onFinished is still
// raised when the last one goes. With `clear` none is left to die, so it is not raised.
void ParticleSystem::Stop(bool clear) {
    _playing = false;
    _emitting = false;
    if (clear) {
        _particles.clear();
        _trail.clear();
        ++_clears;
    }
}

void ParticleSystem::Clear() {
    ++_clears;
    _particles.clear();
    _trail.clear();
    // The flags and _burstsDone are kept: a system in mid-play goes on with the cycles it has
    // left, its next burst coming with the next Update that moves time.
    _untilBurst = 0;
}

// Works without Play as well. The limit is checked before each particle, so a burst that reaches
// maxParticles is cut short.
void ParticleSystem::Emit(int count) {
    const glm::vec3 origin = GetTransform().Position();
    for (int i = 0; i < count && static_cast<int>(_particles.size()) < maxParticles; ++i) {
        glm::vec3 direction{Random() * 2 - 1, Random() * 2 - 1, Random() * 2 - 1};
        // A vector this close to zero has no usable direction to normalise, so the particle goes
        // straight up.
        if (glm::length(direction) < 1e-3f) direction = {0, 1, 0};
        direction = glm::normalize(direction);
        // The distance is drawn evenly along the radius, so starts lie denser near the centre.
        // This draw is made for a box too; leaving it out there would shift every later random
        // number.
        glm::vec3 start = origin + direction * spread * Random();
        if (shape.box) {
            const glm::vec3 inBox{Random() - 0.5f, Random() - 0.5f, Random() - 0.5f};
            // A scale of 4 gives offsets from -2 up to 2 along that axis, turned by the shape's
            // rotation and then moved by its position. Of the object only the position counts, not
            // its rotation.
            start = origin + shape.position +
                    Transform::FromEuler(shape.rotation) * (inBox * shape.scale);
        }
        Particle& made = _particles.emplace_back();
        made.position = start;
        // Between half and full speed: a speed of 4 gives 2 to 4.
        made.velocity = direction * speed * (0.5f + 0.5f * Random());
        // Between 75 and 100 percent: 0.8 gives 0.6 to 0.8. It must not exceed `lifetime`, which
        // PeakOfOnePlay counts on.
        made.lifetime = lifetime * (0.75f + 0.25f * Random());
        // Fixed at birth, so changing the start colour later leaves live particles as they are.
        made.start = startFromGradient ? startGradient.Evaluate(Random()) : startColor;
    }
}

void ParticleSystem::SetStartColor(Color color) {
    startColor = color;
    startFromGradient = false;
}

void ParticleSystem::SetStartColor(const ColorGradient& gradient) {
    startGradient = gradient;
    startFromGradient = true;
}

void ParticleSystem::SetColorOverLifetime(const ColorGradient& gradient) {
    lifetimeGradient = gradient;
    colorOverLifetime = true;
}

Color ParticleSystem::ColorOf(const Particle& particle) const {
    // The share of life spent: age 0.2 of 0.8 gives 0.25. A lifetime of 0 counts as fully spent,
    // which avoids dividing by it.
    const float t = particle.lifetime > 0 ? particle.age / particle.lifetime : 1;
    if (colorOverLifetime) return particle.start * lifetimeGradient.Evaluate(t);
    return Color::Lerp(particle.start, endColor, t);
}

void ParticleSystem::StopWithChildren() {
    for (ParticleSystem* system : GetSceneObject().GetComponentsInChildren<ParticleSystem>(true))
        system->Stop();
}

void ParticleSystem::PlayWithChildren() {
    for (ParticleSystem* system : GetSceneObject().GetComponentsInChildren<ParticleSystem>(true))
        system->Play();
}

void ParticleSystem::GetCustomParticleData(std::vector<glm::vec4>& data) const {
    data.resize(_particles.size());
    for (size_t i = 0; i < _particles.size(); ++i) data[i] = _particles[i].custom;
}

// Values are matched to particles by index alone. Update removes dead particles and closes the
// gaps, so data read before an Update may belong to other particles after it. Particles beyond the
// end of `data` keep their value.
void ParticleSystem::SetCustomParticleData(const std::vector<glm::vec4>& data) {
    for (size_t i = 0; i < _particles.size() && i < data.size(); ++i)
        _particles[i].custom = data[i];
}

void ParticleSystem::Update() {
    const float dt = static_cast<float>(Clock::DeltaTime()) * simulationSpeed;
    // While the game's time stands still, or simulationSpeed is 0, nothing is emitted, aged or
    // added to the trail.
    if (dt <= 0) return;
    if (_emitting) {
        _untilBurst -= dt;
        // A long step catches up on each burst it passed: with 0.1 left, an interval of 0.5 and a
        // step of 0.7, the wait goes to -0.6, a burst makes it -0.1, and a second makes it 0.4.
        // Adding the interval rather than setting it keeps the rhythm, and its lower limit lets
        // the loop end.
        while (_emitting && _untilBurst <= 0) {
            Emit(burstCount);
            ++_burstsDone;
            _untilBurst += std::max(0.01f, interval);
            if (cycles > 0 && _burstsDone >= cycles) _emitting = false;
        }
    }
    // Taken after the bursts and before the removal, so onFinished comes only in the update that
    // loses the last particle, not in each idle one after it.
    const bool hadParticles = !_particles.empty();
    for (Particle& p : _particles) {
        p.age += dt;
        // Velocity changes before position, so gravity already counts in this step. Particles
        // emitted just above are moved by the whole step too.
        p.velocity.y += gravity * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(_particles, [](const Particle& p) { return p.age >= p.lifetime; });
    if (trailLength > 0) {
        for (auto& point : _trail) point.second += dt;
        std::erase_if(_trail, [&](const auto& point) { return point.second > trailLength; });
        // Newest first, as AddTo expects. A point is added each time, even where the object stands
        // still; points of the same place are skipped in drawing.
        _trail.insert(_trail.begin(), {GetTransform().Position(), 0.0f});
    }
    // The trail is not asked: a play can end while its ribbon is still visible.
    if (_emitting || !_particles.empty()) return;
    // The play ends with its last particle, as does a stopped system's last particle.
    _playing = false;
    if (hadParticles) onFinished.Invoke();
}

void ParticleSystem::AddTo(WorldTriangles& out, glm::vec3 eye, glm::vec3 up) const {
    // Adds a quad with its corners given in order around it, as two triangles sharing the diagonal
    // from a to c. Indices count from `base`, because `out` may already hold other triangles.
    const auto add = [&](glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, Color color) {
        const auto base = static_cast<uint32_t>(out.vertices.size());
        const uint32_t packed = color.ToRgba8();
        for (const glm::vec3& p : {a, b, c, d})
            out.vertices.push_back({p.x, p.y, p.z, 0, 1, 0, packed});
        out.indices.insert(out.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    };
    for (const Particle& p : _particles) {
        const float t = p.lifetime > 0 ? p.age / p.lifetime : 1;
        // Shrinks to 40 percent over the life: a size of 0.25 has a half side of 0.125 at birth
        // and 0.05 at death.
        const float half = size * (1 - 0.6f * t) * 0.5f;
        const glm::vec3 toEye = glm::normalize(eye - p.position);
        const glm::vec3 right = glm::normalize(glm::cross(up, toEye)) * half;
        // Derived from the other two axes instead of taking `up` itself, so the square faces the
        // eye even when the camera looks down at it.
        const glm::vec3 upward = glm::normalize(glm::cross(toEye, right)) * half;
        add(p.position - right - upward, p.position - right + upward, p.position + right + upward,
            p.position + right - upward, ColorOf(p));
    }
    // Written as i + 1 < size because size - 1 would wrap around for an empty trail. A single
    // point draws nothing.
    for (size_t i = 0; i + 1 < _trail.size(); ++i) {
        const glm::vec3 a = _trail[i].first, b = _trail[i + 1].first;
        if (glm::length(b - a) < kSamePlace) continue;
        // At right angles to both the segment and the line to the eye, so the ribbon shows its
        // full width from any side. Points in one place give no such direction, hence the skip
        // above.
        const glm::vec3 side = glm::normalize(glm::cross(b - a, eye - a)) * trailWidth * 0.5f;
        // A point aged 0.1 on a trail of 0.4 seconds draws at 0.75 of the start colour's alpha.
        // The whole quad takes the fade of its newer end.
        const float fade = 1 - _trail[i].second / trailLength;
        add(a - side, a + side, b + side, b - side, startColor.WithAlpha(startColor.a * fade));
    }
}

REGISTER_TYPE(TrailRenderer, Behaviour) {
    type.Field("time", &TrailRenderer::time);
    type.Field("width", &TrailRenderer::width);
    type.Field("startColor", &TrailRenderer::startColor);
    type.Field("endColor", &TrailRenderer::endColor);
    type.Field("emitting", &TrailRenderer::emitting);
}

void TrailRenderer::Update() {
    // The points go at once, so a `time` raised again later starts with an empty ribbon.
    if (time <= 0) {
        _points.clear();
        return;
    }
    const auto dt = static_cast<float>(Clock::DeltaTime());
    for (auto& point : _points) point.second += dt;
    std::erase_if(_points, [&](const auto& point) { return point.second > time; });
    // Points were aged above already, so a trail that no longer emits still shortens from its tail
    // until it is gone.
    if (!emitting) return;
    const glm::vec3 here = GetTransform().Position();
    // Where the object has not moved the newest point stands for now: a point a frame in one
    // place would draw nothing more, and while the game's time stands still (a frozen screen)
    // the points would never age out and the trail would grow without end.
    if (!_points.empty() && glm::length(here - _points.front().first) < kSamePlace) {
        _points.front().second = 0;
        return;
    }
    // Kept newest first: the check above compares with the front, and AddTo draws from the object
    // to the tail.
    _points.insert(_points.begin(), {here, 0.0f});
}

void TrailRenderer::AddTo(WorldTriangles& out, glm::vec3 eye) const {
    if (time <= 0) return;
    for (size_t i = 0; i + 1 < _points.size(); ++i) {
        const glm::vec3 a = _points[i].first, b = _points[i + 1].first;
        if (glm::length(b - a) < kSamePlace) continue;
        const glm::vec3 side = glm::normalize(glm::cross(b - a, eye - a)) * width * 0.5f;
        // Each end takes the colour of its own age, so neighbouring quads meet in the same colour:
        // with a `time` of 0.4, ages 0.1 and 0.2 give 0.25 and 0.5 of the way to endColor.
        const uint32_t near = Color::Lerp(startColor, endColor, _points[i].second / time).ToRgba8();
        const uint32_t far =
            Color::Lerp(startColor, endColor, _points[i + 1].second / time).ToRgba8();
        const auto base = static_cast<uint32_t>(out.vertices.size());
        for (const auto& [p, c] : {std::pair{a - side, near}, std::pair{a + side, near},
                                   std::pair{b + side, far}, std::pair{b - side, far}})
            out.vertices.push_back({p.x, p.y, p.z, 0, 1, 0, c});
        out.indices.insert(out.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
}

}  // namespace engine::render
