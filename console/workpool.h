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
    // As many threads as the system starts, up to `threads`.
    explicit WorkPool(unsigned threads);
    // Ends the threads once the queued tasks have run (on Windows, leaves
    // them waiting: see workpool.cpp, and await every task first).
    ~WorkPool();
    WorkPool(const WorkPool&) = delete;
    WorkPool& operator=(const WorkPool&) = delete;

    std::future<void> submit(std::function<void()> task);

private:
    // What the threads share, apart from the pool that starts them.
    struct Queue {
        std::mutex mutex;
        std::condition_variable queued;
        std::deque<std::packaged_task<void()>> tasks;
        bool stopping = false;
    };
    static void work(Queue& queue);

    Queue* queue_;
    std::vector<std::thread> threads_;
};

}  // namespace tvx
