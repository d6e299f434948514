#pragma once

#include <functional>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "engine/render/color.h"
#include "engine/render/color_gradient.h"
#include "engine/render/world_frame.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/live_set.h"

namespace engine::render {

/// Small flat-colour particles for effects: bursts of a count, repeated for a number of cycles at
/// an interval, flying out of a sphere with gravity, shrinking and fading over their lifetime. A
/// trail leaves a ribbon along the object's recent path. Runs on game time; drawn unlit with the
/// world's transparent triangles, facing the camera.
class ParticleSystem : public Behaviour {
public:
    struct Particle {
        glm::vec3 position;
        glm::vec3 velocity;
        float age = 0;
        float lifetime = 1;
        glm::vec4 custom{0};      // the first custom data stream: any four numbers a game keeps
        Color start{1, 1, 1, 1};  // its start colour, drawn when it was emitted
    };

    /// Starts the bursts from the first (also when `playOnAwake`).
    void Play();
    void Stop(bool clear = false);
    /// From `Play` until the last burst's last particle has died, or until `Stop`.
    bool IsPlaying() const { return _playing; }
    /// From `Play` until the last burst, or until `Stop`.
    bool IsEmitting() const { return _emitting; }
    /// Emits `count` particles now.
    void Emit(int count);
    /// Takes away every particle and starts the system's time again from 0.
    void Clear();
    /// How many times particles were taken away by `Clear` or `Stop(true)` rather than dying.
    int ClearCount() const { return _clears; }
    const std::vector<Particle>& Particles() const { return _particles; }
    /// The first custom data stream of the live particles, in order, into `data` (resized).
    void GetCustomParticleData(std::vector<glm::vec4>& data) const;
    /// Writes the stream back, one value per live particle in order; extra values are ignored.
    void SetCustomParticleData(const std::vector<glm::vec4>& data);
    /// Particles start in one colour from now on.
    void SetStartColor(Color color);
    /// Particles start in a colour drawn at random along the gradient from now on.
    void SetStartColor(const ColorGradient& gradient);
    /// Particles take the gradient's colour at their age's share of their lifetime, times their
    /// start colour, instead of fading to `endColor`.
    void SetColorOverLifetime(const ColorGradient& gradient);
    /// The colour a particle is drawn in now.
    Color ColorOf(const Particle& particle) const;
    /// Stops (keeping the live particles) or plays this system and every one below it.
    void StopWithChildren();
    void PlayWithChildren();

    /// Adds the particles and trail, facing a camera at `eye` with that up direction.
    void AddTo(WorldTriangles& out, glm::vec3 eye, glm::vec3 up) const;
    /// The most quads `AddTo` adds at once: the particles at the peak of one play, and the
    /// ribbon the trail keeps at sixty frames a second.
    size_t MostQuads() const;
    /// Every camera's view keeps room for this many particle quads beside what it drew before
    /// them, so that a scene's busiest moment (a race's finish, confetti over the running field)
    /// takes nothing from the heap. A scene sets it as it loads, from the `MostQuads` of the
    /// systems it holds, shown or not.
    static void SetRoomAhead(size_t quads);
    static size_t RoomAhead();
    /// The systems that run now (active and enabled), in the order they were enabled.
    static const LiveSet<ParticleSystem>& Live();

    /// Where particles start: the sphere of `spread` around the object, or a box.
    struct EmissionShape {
        bool box = false;
        glm::vec3 position{0};  // the box's centre, from the object
        glm::vec3 rotation{0};  // Euler degrees
        glm::vec3 scale{1};     // the box's size
    };

    int burstCount = 12;
    int maxParticles = 1000;  // emission stops while this many live
    int cycles = 1;           // 0 repeats for ever
    float interval = 0.5f;    // seconds between bursts
    float lifetime = 0.8f;
    float speed = 4;
    float spread = 0.3f;  // radius of the sphere they start in
    float gravity = -6;
    float size = 0.25f;
    Color startColor = Color::Rgb(0xFFC933);
    Color endColor = Color::Rgb(0xFFFFFF, 0);
    bool startFromGradient = false;  // start colours drawn along `startGradient`
    ColorGradient startGradient;
    bool colorOverLifetime = false;  // colours along `lifetimeGradient` rather than to `endColor`
    ColorGradient lifetimeGradient;
    bool playOnAwake = false;
    uint32_t seed = 1;
    float trailLength = 0;  // seconds of path the trail keeps; 0 draws none
    float trailWidth = 0.3f;
    EmissionShape shape;
    float simulationSpeed = 1;  // how fast the system's time runs beside the game's
    float duration = 1;         // the nominal length of one play, for what follows it
    bool drawnInWorld = true;   // false while a canvas draws the particles instead
    Signal<> onFinished;        // the last particle of the last burst has died
    Signal<> onPlay;            // raised by each Play

protected:
    void Awake() override;
    void Update() override;
    void OnLiveChanged(bool live) override;

private:
    REFLECT(ParticleSystem);
    float Random();

    std::vector<Particle> _particles;
    std::vector<std::pair<glm::vec3, float>> _trail;  // positions and their ages
    bool _playing = false;
    bool _emitting = false;
    int _clears = 0;
    int _burstsDone = 0;
    float _untilBurst = 0;
    uint32_t _state = 1;
};

/// A ribbon along the object's recent path: the positions of the last `time` seconds of game
/// time, fading from `startColor` at the object to `endColor` at the tail, facing the camera.
/// A `time` of 0 keeps and draws nothing, so setting it to 0 wipes the trail.
class TrailRenderer : public Behaviour {
public:
    /// Forgets the path drawn so far.
    void Clear() { _points.clear(); }
    /// Adds the ribbon, facing a camera at `eye`.
    void AddTo(WorldTriangles& out, glm::vec3 eye) const;
    size_t PointCount() const { return _points.size(); }
    /// The trails that draw now (active and enabled), in the order they were enabled.
    static const LiveSet<TrailRenderer>& Live();

    float time = 0.4f;
    float width = 0.3f;
    Color startColor = Color::Rgb(0xFFFFFF);
    Color endColor = Color::Rgb(0xFFFFFF, 0);
    bool emitting = true;  // false keeps the ribbon but adds no new point

protected:
    void OnEnable() override { Clear(); }
    void OnLiveChanged(bool live) override;
    void Update() override;

private:
    REFLECT(TrailRenderer);

    std::vector<std::pair<glm::vec3, float>> _points;  // positions and their ages, newest first
};

}  // namespace engine::render
