/*
 * Answers engine calls from a script, or parks the calling coroutine until release() supplies the
 * reply.
 */
#include "support/fake_engine_messenger.h"

namespace {

// The two pointers reach into a Waiting object; `keep` holds it alive after release() has taken it
// off the list.
struct WaitFor {
    std::shared_ptr<void> keep;
    std::optional<ChannelReply> *reply;
    std::coroutine_handle<> *handle;
    bool await_ready() const noexcept { return reply->has_value(); }
    void await_suspend(std::coroutine_handle<> h) noexcept { *handle = h; }
    ChannelReply await_resume() { return std::move(**reply); }
};

} // namespace

QCoro::Task<ChannelReply> FakeEngineMessenger::invoke(QString method, QCborValue args) {
    Call call;
    call.method = method;
    call.args = args;
    calls.append(call);
    std::optional<ChannelReply> scripted;
    // When `reply` is set, it alone decides, and hold() and setReply() have no effect.
    if (reply)
        scripted = reply(method, args);
    else if (!m_held.contains(method))
        scripted = m_replies.value(method, ChannelReply::ofResult(QCborValue(nullptr)));
    if (scripted)
        co_return *scripted;
    auto waiting = std::make_shared<Waiting>();
    m_waiting.append(waiting);
    WaitFor answer{waiting, &waiting->reply, &waiting->handle};
    co_return co_await answer;
}

bool FakeEngineMessenger::release(ChannelReply answer) {
    if (m_waiting.isEmpty())
        return false;
    const std::shared_ptr<Waiting> waiting = m_waiting.takeFirst();
    waiting->reply = std::move(answer);
    // The entry is already off the list and its handle cleared, so resumed code may itself call
    // invoke() or release().
    if (auto h = std::exchange(waiting->handle, {}))
        h.resume();
    return true;
}
