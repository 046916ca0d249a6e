#pragma once
// The session's two scopes, shared by its source files: a load under way, and one command
// whose changes reach the observer once, at its end.
#include <utility>

#include "session/session.h"

namespace bam {

class Session::LoadScope {
public:
    explicit LoadScope(Session& session) : session_(session) {
        if (session_.loadDepth_++ == 0 && session_.observer_) session_.observer_->LoadStarted();
    }
    ~LoadScope() {
        if (--session_.loadDepth_ == 0 && session_.observer_) session_.observer_->LoadEnded();
    }
    LoadScope(const LoadScope&) = delete;
    LoadScope& operator=(const LoadScope&) = delete;

private:
    Session& session_;
};

class Session::CommandScope {
public:
    explicit CommandScope(Session& session) : session_(session) { ++session_.commandDepth_; }
    ~CommandScope() {
        if (--session_.commandDepth_ > 0) return;
        const SessionChange change = std::exchange(session_.pending_, SessionChange{});
        if (session_.observer_) session_.observer_->SessionChanged(change);
    }
    CommandScope(const CommandScope&) = delete;
    CommandScope& operator=(const CommandScope&) = delete;

private:
    Session& session_;
};

}  // namespace bam
