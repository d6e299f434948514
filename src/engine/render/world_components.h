#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "engine/render/color.h"
#include "engine/render/material_property_block.h"
#include "engine/render/texture.h"
#include "engine/render/world_frame.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/live_set.h"

namespace engine::render {

struct Mesh;
class Material;

/// Draws a mesh (a primitive by name, or one made in code) with a material, or without one lit
/// in its vertex colours times `color`, with an optional blob shadow on the ground below it.
/// Renderers that share a mesh and a material draw in one call, however many they are.
class MeshRenderer : public Behaviour {
public:
    /// The mesh drawn: a primitive by name, unless a mesh was given in code.
    const Mesh* GetMesh() const;
    void SetMesh(std::shared_ptr<const Mesh> mesh) { _mesh = std::move(mesh); }
    /// The mesh given in code, or null.
    const std::shared_ptr<const Mesh>& SharedMesh() const { return _mesh; }
    /// Values that override the look for this renderer alone; "_Color" replaces `color`.
    void SetPropertyBlock(const MaterialPropertyBlock& block) { _propertyBlock = block; }
    const MaterialPropertyBlock& GetPropertyBlock() const { return _propertyBlock; }
    /// The colour drawn: the block's "_Color" when it has one, else `color`.
    Color DrawnColor() const;
    /// The greyscale drawn: the block's "_Greyscale", else the material's (0 without one).
    float DrawnGreyscale() const;
    /// The world box around the mesh as placed now; readable on inactive objects and on
    /// templates that were never shown. Empty (both corners at the object) without a mesh.
    struct Bounds {
        glm::vec3 min{0}, max{0};
        glm::vec3 Center() const { return (min + max) * 0.5f; }
        glm::vec3 Size() const { return max - min; }
    };
    Bounds WorldBounds() const;
    /// The renderers that draw now (active and enabled), in the order they were enabled.
    static const LiveSet<MeshRenderer>& Live();

    std::string mesh = "Box";
    Color color = Color::Rgb(0xFFFFFF);  // a tint over the material's colour
    Ref<Material> material;              // null: lit in the vertex colours
    bool blobShadow = false;
    float shadowRadius = 0.6f;  // times the object's larger horizontal scale
    float groundHeight = 0;     // the height the shadow lies at

protected:
    void OnLiveChanged(bool live) override;

private:
    REFLECT(MeshRenderer);
    std::shared_ptr<const Mesh> _mesh;
    mutable std::string _resolvedName;
    mutable std::shared_ptr<const Mesh> _resolved;
    MaterialPropertyBlock _propertyBlock;
};

/// A flat picture in the world: a sprite of the library on a square "Quad" facing z-, one
/// unit across (scale the object to size it), unlit and see-through, tinted by `color`. It
/// owns a material of its own, made from the sprite's file when the sprite changes.
class SpriteRenderer : public MeshRenderer {
public:
    SpriteRenderer() { mesh.clear(); }
    /// A sprite name of the library ("core/coin"); empty draws nothing.
    const std::string& Sprite() const { return _sprite; }
    void SetSprite(std::string name);
    Color GetColor() const { return color; }
    void SetColor(Color value) { color = value; }
    /// The file below assets/ that a sprite name is drawn from, or empty when there is none.
    static std::string SpriteFile(std::string_view name);

protected:
    void Awake() override;
    void OnFieldsLoaded() override;
    void OnDestroy() override;

private:
    REFLECT(SpriteRenderer);
    void Refresh();

    std::string _sprite;
    Ref<Material> _own;
};

/// Whether a light casts shadows. The world's shadows are blobs under their renderers, so hard
/// and soft ones look alike.
enum class LightShadows : int32_t { None = 0, Hard = 1, Soft = 2 };

/// The one warm light of the world; it shines along its transform's forward axis. With its
/// shadows off no renderer draws its blob shadow.
class DirectionalLight : public Behaviour {
public:
    Color color = Color::Rgb(0xF5E6CC);
    Color ambient = Color::Rgb(0x6A7AA6);
    LightShadows shadows = LightShadows::Hard;

    /// The lights that shine now, in the order they were enabled; the first lights the world.
    static const LiveSet<DirectionalLight>& Live();

protected:
    void OnLiveChanged(bool live) override;

private:
    REFLECT(DirectionalLight);
};

/// A perspective (or orthographic) view of the world: cameras draw in order of priority, lowest
/// first, each over the last; objects wholly outside the view are culled before their triangles are
/// made.
class Camera : public Behaviour {
public:
    /// Active and enabled cameras, lowest priority first (ties in the order they were enabled).
    /// Kept as cameras are enabled, disabled and destroyed, and put in order again only when a
    /// priority changed; valid until the next call.
    static const std::vector<Camera*>& ByPriority();
    /// The first active camera tagged "MainCamera" (in the order they were enabled), or null;
    /// kept until a camera is enabled or disabled or a tag changes.
    static Camera* Main();
    /// Whether any camera is active and enabled, answered without a search.
    static bool AnyActive() { return !Live().Empty(); }
    /// The cameras that draw now, in the order they were enabled.
    static const LiveSet<Camera>& Live();
    /// Fills `frame` with the visible world, as the camera sees it at `aspect` (width / height).
    void BuildFrame(WorldFrame& frame, float aspect) const;
    glm::mat4 ViewProjection(float aspect) const;
    /// Whether the camera draws into its own texture (targetWidth and targetHeight set) rather
    /// than on the screen: a champ in a lobby card, a race preview.
    bool HasTarget() const { return targetWidth > 0 && targetHeight > 0; }
    /// The render target the camera draws into, made at the target size on first use (and again
    /// when the size changes). The frame fills it on the GPU before the screen is drawn, and a
    /// `RawImage` shows it from there: nothing is read back. A target the camera made itself is
    /// let go once the camera has stopped drawing for a while (a closed screen's champ; its
    /// last picture still shows as the screen goes) and made again when it draws again; one
    /// given with `SetTargetTexture` is kept, as it may be shown still.
    const std::shared_ptr<class Texture>& TargetTexture();
    /// Lets go of the own targets of cameras that stopped drawing `kIdleTargetSeconds` or more
    /// before `now`. The frame presenter calls it every frame.
    static void LetIdleTargetsGo(std::chrono::steady_clock::time_point now);
    static constexpr double kIdleTargetSeconds = 3;
    /// Draws into `texture` from now on (its size becomes the target size); null draws on the
    /// screen again.
    void SetTargetTexture(std::shared_ptr<class Texture> texture);
    /// Whether objects on `layer` (0 to 31) are drawn by this camera.
    bool SeesLayer(int layer) const {
        return layer < 0 || layer > 31 || (cullingMask >> layer) & 1u;
    }

    /// Raised for each camera just before it gathers what it sees, and just after its picture
    /// is drawn: objects can show themselves to one camera only (a card's champ on its own layer).
    static Signal<Camera&>& OnPreCull();
    static Signal<Camera&>& OnPostRender();

    /// The part of the screen the camera draws to, as fractions: x, y (from the lower left),
    /// width, height.
    glm::vec4 viewport{0, 0, 1, 1};
    float fieldOfView = 50;  // vertical, degrees
    bool orthographic = false;
    float orthographicSize = 5;  // half the view's height, world units
    float nearClip = 0.3f;
    float farClip = 400;
    int priority = 0;
    bool drawSky = true;
    Color skyTop = Color::Rgb(0x3FA9F5);
    Color skyBottom = Color::Rgb(0xCDEBFF);
    Color haze = Color::Rgb(0xCDE8FF);
    float hazeStart = 40;
    float hazeEnd = 220;

    uint32_t cullingMask = 0xFFFFFFFFu;  // one bit per layer the camera draws

    int targetWidth = 0;  // pixels; 0 draws on the screen
    int targetHeight = 0;
    /// A camera with a target that draws only in frames whose canvases show its texture (a
    /// `RawImage` on screen, neither culled by a mask nor under a page that covers the screen):
    /// the pictures of rows scrolled out of a list then cost nothing, and one coming into view
    /// is drawn in the frame that shows it. Off by default, for a texture shown otherwise (on a
    /// world material, in a file).
    bool drawsOnlyWhileShown = false;

    /// Triangles drawn by the last BuildFrame, after culling.
    mutable size_t lastTriangles = 0;

protected:
    void OnLiveChanged(bool live) override;

private:
    REFLECT(Camera);
    friend class FramePresenter;

    // A camera that stopped drawing with a target of its own, and when.
    struct Stopped {
        Ref<Camera> camera;
        std::chrono::steady_clock::time_point at;
    };
    static std::vector<Stopped>& StoppedCameras();

    std::shared_ptr<Texture> _target;
    bool _ownsTarget = false;  // made by TargetTexture, not given
    // What the frame presenter gathered of the view, kept with its room from frame to frame, and
    // the signature of the view last drawn (0: none since the camera went live).
    WorldFrame _view;
    uint64_t _drawnSignature = 0;
};

}  // namespace engine::render
