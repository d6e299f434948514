#include "services/core/services_manager_events.h"

#include "services/core/services_manager.h"

namespace pellwick::services {

namespace {

struct Lists {
    engine::Signal<> instantiated, initialized, failed, reset, forceNewSession, progress;
};

Lists& All() {
    static Lists lists;
    return lists;
}

void Keep(engine::Signal<>& list, ServicesManagerEvents::Handler handler) {
    list.Remove(handler);
    list.Add(std::move(handler));
}

void CallNowOrKeep(bool reached, engine::Signal<>& list, ServicesManagerEvents::Handler handler) {
    if (reached) {
        handler();
        return;
    }
    Keep(list, std::move(handler));
}

ServicesLocatorStatus Now() { return ServicesManager::Instance().Status(); }

}  // namespace

void ServicesManagerEvents::AddOnServicesInstantiated(Handler handler) {
    CallNowOrKeep(Now() > ServicesLocatorStatus::INSTANTIATING, All().instantiated,
                  std::move(handler));
}
void ServicesManagerEvents::RemoveOnServicesInstantiated(const Handler& handler) {
    All().instantiated.Remove(handler);
}
void ServicesManagerEvents::AddOnServicesInitialized(Handler handler) {
    CallNowOrKeep(Now() == ServicesLocatorStatus::INITIALIZED, All().initialized,
                  std::move(handler));
}
void ServicesManagerEvents::RemoveOnServicesInitialized(const Handler& handler) {
    All().initialized.Remove(handler);
}
void ServicesManagerEvents::AddOnServicesInitializationFailed(Handler handler) {
    CallNowOrKeep(Now() == ServicesLocatorStatus::FAILED, All().failed, std::move(handler));
}
void ServicesManagerEvents::RemoveOnServicesInitializationFailed(const Handler& handler) {
    All().failed.Remove(handler);
}
void ServicesManagerEvents::AddOnServicesReset(Handler handler) {
    Keep(All().reset, std::move(handler));
}
void ServicesManagerEvents::RemoveOnServicesReset(const Handler& handler) {
    All().reset.Remove(handler);
}
void ServicesManagerEvents::AddOnForceNewSession(Handler handler) {
    Keep(All().forceNewSession, std::move(handler));
}
void ServicesManagerEvents::RemoveOnForceNewSession(const Handler& handler) {
    All().forceNewSession.Remove(handler);
}
void ServicesManagerEvents::AddOnServicesInitProgress(Handler handler) {
    Keep(All().progress, std::move(handler));
}
void ServicesManagerEvents::RemoveOnServicesInitProgress(const Handler& handler) {
    All().progress.Remove(handler);
}

void ServicesManagerEvents::InvokeOnServicesInstantiated() { All().instantiated.Invoke(); }
void ServicesManagerEvents::InvokeOnServicesInitialized() { All().initialized.Invoke(); }
void ServicesManagerEvents::InvokeOnServicesInitializationFailed() { All().failed.Invoke(); }
void ServicesManagerEvents::InvokeOnServicesInitProgress() { All().progress.Invoke(); }
void ServicesManagerEvents::InvokeOnServicesReset(bool forceNewSession) {
    All().reset.Invoke();
    if (forceNewSession) All().forceNewSession.Invoke();
}

namespace {
bool (*&ResetAll())() {
    static bool (*reset)() = nullptr;
    return reset;
}
}  // namespace

bool ServicesManagerEvents::ResetAllServices() { return ResetAll() && ResetAll()(); }

void ServicesManagerEvents::SetResetAllServices(bool (*reset)()) { ResetAll() = reset; }

void ServicesManagerEvents::Clear() {
    Lists& lists = All();
    for (engine::Signal<>* list : {&lists.instantiated, &lists.initialized, &lists.failed,
                                   &lists.reset, &lists.forceNewSession, &lists.progress}) {
        list->RemoveAll();
    }
}

}  // namespace pellwick::services
