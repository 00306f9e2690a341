// Tasks run on a fixed set of threads, each awaited through its future. With
// no threads, a task runs at once, on the thread that submits it.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace tvx {

class WorkPool {
public:
    explicit WorkPool(unsigned threads);
    ~WorkPool();  // lets the queued tasks run, then joins the threads
    WorkPool(const WorkPool&) = delete;
    WorkPool& operator=(const WorkPool&) = delete;

    std::future<void> submit(std::function<void()> task);

private:
    void work();

    std::mutex mutex_;
    std::condition_variable queued_;
    std::deque<std::packaged_task<void()>> tasks_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace tvx
