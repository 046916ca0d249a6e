#pragma once
// Holding network requests while the memory set is not whole. A load (start-up, a file, a
// folder) runs modal questions and progress reports whose nested event loops would otherwise
// let a request run on a half-loaded memory set. Whoever runs a load takes a hold; requests
// and connections that arrive meanwhile wait (their bytes stay in the socket or in a bounded
// buffer), and when the last hold is released they are served from the event loop, in
// order, on the memory set as it then stands. Plain C++: the window and the session take the
// same hold.
namespace bam {

// What can be held. Holds are counted: requests flow again when every hold is released.
class RequestGate {
public:
    virtual ~RequestGate() = default;
    virtual void HoldRequests() = 0;
    // Releasing the last hold serves what waited later, from the event loop: never inside
    // this call, so the caller finishes its work first.
    virtual void ReleaseRequests() = 0;
};

// A hold for as long as the guard lives.
class RequestHold {
public:
    explicit RequestHold(RequestGate& gate) : gate_(&gate) { gate_->HoldRequests(); }
    ~RequestHold() {
        if (gate_) gate_->ReleaseRequests();
    }
    RequestHold(RequestHold&& other) noexcept : gate_(other.gate_) { other.gate_ = nullptr; }
    RequestHold(const RequestHold&) = delete;
    RequestHold& operator=(const RequestHold&) = delete;
    RequestHold& operator=(RequestHold&&) = delete;

private:
    RequestGate* gate_;
};

}  // namespace bam
