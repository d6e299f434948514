// The social headers build beside the engine's sprite: a header that declares it ahead with
// the other tag than its definition's stops the build (clang's mismatched tags, under -Werror).
#include "social/sync/social_tournament_manager.h"

#include "engine/render/sprite.h"
