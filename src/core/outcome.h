#pragma once
// How a load, a save or a command ended: done, cancelled by the user, or failed.
//
// - Ok: the work was done.
// - Cancelled: the user stopped it (a chooser cancelled, a No to a question whether to go on,
//   a cancelled progress). Nothing is to be said about it.
// - Failed: it could not be done. Its messages say why, in the order in which they are shown
//   (each in an error box of its own); a failure may have nothing to say.
//
// Work that was done may carry a warning too (a memory that loaded but may not recall what
// it was built from); a cancel never carries a message.
//
// The work itself only returns its outcome; the session shows the messages through the
// dialog port, so a cancel can never be taken for a failure. Plain C++.
#include <string>
#include <utility>
#include <vector>

namespace bam {

class Outcome {
public:
    static Outcome Ok() { return Outcome(Kind::Ok, {}); }
    static Outcome Cancelled() { return Outcome(Kind::Cancelled, {}); }
    static Outcome Failed(std::string message) { return Outcome(Kind::Failed, {std::move(message)}); }
    static Outcome Failed(std::vector<std::string> messages = {}) { return Outcome(Kind::Failed, std::move(messages)); }

    bool IsOk() const { return kind_ == Kind::Ok; }
    bool IsCancelled() const { return kind_ == Kind::Cancelled; }
    bool IsFailed() const { return kind_ == Kind::Failed; }

    // What to show, in order: why it failed, or a warning about the work done.
    const std::vector<std::string>& Messages() const { return messages_; }

    // Adds `message` after the messages already there. A cancel stays silent and unchanged.
    Outcome& FollowedBy(std::string message) & {
        if (!IsCancelled()) messages_.push_back(std::move(message));
        return *this;
    }
    Outcome&& FollowedBy(std::string message) && { return std::move(FollowedBy(std::move(message))); }

private:
    enum class Kind { Ok, Cancelled, Failed };
    Outcome(Kind kind, std::vector<std::string> messages) : kind_(kind), messages_(std::move(messages)) {}

    Kind kind_;
    std::vector<std::string> messages_;
};

}  // namespace bam
