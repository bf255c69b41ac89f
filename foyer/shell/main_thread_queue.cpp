#include "foyer/shell/main_thread_queue.h"

#include <utility>

namespace foyer {

Result<> MainThreadQueue::post(Job job) {
    const std::lock_guard hold{m_mutex};
    if (m_closed) return loop_has_ended();
    m_jobs.push_back(std::move(job));
    m_loop.wake();
    return {};
}

Result<> MainThreadQueue::request(Job job) {
    if (std::this_thread::get_id() != m_main_thread) return post(std::move(job));
    if (m_closed) return loop_has_ended();
    job();
    return {};
}

void MainThreadQueue::drain() {
    if (m_pauses > 0) {
        m_missed_a_wake = true;
        return;
    }
    const Pause pause{*this};
    while (auto job = take_next()) job();
}

MainThreadQueue::Pause::~Pause() {
    if (--m_queue.m_pauses == 0 && std::exchange(m_queue.m_missed_a_wake, false)) m_queue.m_loop.wake();
}

void MainThreadQueue::close() {
    const std::lock_guard hold{m_mutex};
    m_closed = true;
    m_jobs.clear();
}

MainThreadQueue::Job MainThreadQueue::take_next() {
    const std::lock_guard hold{m_mutex};
    if (m_jobs.empty()) return nullptr;
    auto job = std::move(m_jobs.front());
    m_jobs.pop_front();
    return job;
}

}  // namespace foyer
