#pragma once

#include "engine/timeline/timeline.h"
#include "engine/timeline/timeline_player.h"

namespace engine {

/// A camera move is a timeline in its short form: one dolly track along `position`, over
/// `duration` seconds (see Timeline).
using CameraTimeline = Timeline;

}  // namespace engine
