#pragma once

#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

#include "foyer/base/result.h"
#include "foyer/platform/event_loop.h"

namespace foyer {

/// How other threads get work done on the main thread, which is the one that makes the queue. Once the queue is
/// closed, everything fails and nobody is left waiting.
class MainThreadQueue {
public:
    using Job = std::move_only_function<void()>;

    explicit MainThreadQueue(EventLoop& loop) : m_loop(loop) {}

    /// Runs the job later, also when called on the main thread.
    Result<> post(Job job);

    /// Runs the job at once on the main thread, and posts it from any other.
    Result<> request(Job job);

    /// Like `request`, but waits for the Result that the job gives.
    template <class Question>
    std::invoke_result_t<Question> query(Question question) {
        std::invoke_result_t<Question> answer = loop_has_ended();
        // The promise is never kept. It breaks when the job is destroyed, run or not, and that ends the wait.
        std::promise<void> pending;
        const auto settled = pending.get_future();
        request([&, pending = std::move(pending)] { answer = question(); });
        settled.wait();
        return answer;
    }

    /// Runs the posted jobs in order.
    void drain();

    /// While one of these lives, posted jobs wait. A call into the system may turn the event loop, and a job run from
    /// there could destroy the very window whose event is being handled.
    class Pause {
    public:
        explicit Pause(MainThreadQueue& queue) : m_queue(queue) { ++queue.m_pauses; }
        Pause(const Pause&) = delete;
        ~Pause();

    private:
        MainThreadQueue& m_queue;
    };

    void close();

private:
    static std::unexpected<Error> loop_has_ended() { return failure("the event loop has ended"); }

    Job take_next();

    EventLoop& m_loop;
    const std::thread::id m_main_thread = std::this_thread::get_id();
    int m_pauses = 0;
    bool m_missed_a_wake = false;

    std::mutex m_mutex;
    std::deque<Job> m_jobs;
    bool m_closed = false;  // written by the main thread alone
};

}  // namespace foyer
