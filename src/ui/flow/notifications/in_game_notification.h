#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace game {

enum class InGameNotificationStatus : int32_t { None = 0, Started = 1, Finished = 2 };

/// A notice shown over the menus, queued by the in-game notification manager so that notices
/// never overlap. The owning feature draws it, and ends it when its notice is over.
class InGameNotification : public std::enable_shared_from_this<InGameNotification> {
public:
    virtual ~InGameNotification() = default;

    InGameNotificationStatus Status = InGameNotificationStatus::None;
    /// Lower numbers are shown first.
    int32_t Priority = 0;
    /// Two pending notifications of one type are one too many: the later is dropped.
    std::string NotificationType;

    /// "[" class name ": " status "]".
    virtual std::string ToString() const;

    /// Marks it shown and tells its owner to show it.
    void LaunchNotification();
    /// Marks it done; the queue drops it at its next step and shows the next.
    void EndNotification();

protected:
    virtual std::string ClassName() const = 0;
    virtual void OnLaunchNotification() = 0;
    virtual void OnEndNotification() = 0;
};

using InGameNotificationPtr = std::shared_ptr<InGameNotification>;

}  // namespace game
