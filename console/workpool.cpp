#include "console/workpool.h"

#include <system_error>
#include <utility>

namespace tvx {

// Where the system starts no more threads (a limit on processes, or on the
// address space for their stacks), the pool works with those it has, and
// with none runs each task at once, as it does when asked for none.
WorkPool::WorkPool(unsigned threads) : queue_(new Queue) {
    threads_.reserve(threads);
    try {
        for (unsigned i = 0; i < threads; ++i) threads_.emplace_back(&WorkPool::work, std::ref(*queue_));
    } catch (const std::system_error&) {}
}

// On Windows, a thread that ends after the evaluator's thread-local storage
// has grown can crash in MinGW's thread-exit handlers. There the threads,
// idle once their owner has awaited every task, are left waiting, and the
// process ends them when it exits; the queue they wait on is never freed.
WorkPool::~WorkPool() {
#ifdef _WIN32
    if (!threads_.empty()) {
        for (std::thread& t : threads_) t.detach();
        return;
    }
#else
    {
        const std::lock_guard lock(queue_->mutex);
        queue_->stopping = true;
    }
    queue_->queued.notify_all();
    for (std::thread& t : threads_) t.join();
#endif
    delete queue_;
}

std::future<void> WorkPool::submit(std::function<void()> task) {
    std::packaged_task<void()> packaged(std::move(task));
    std::future<void> done = packaged.get_future();
    if (threads_.empty()) {
        packaged();
        return done;
    }
    {
        const std::lock_guard lock(queue_->mutex);
        queue_->tasks.push_back(std::move(packaged));
    }
    queue_->queued.notify_one();
    return done;
}

void WorkPool::work(Queue& queue) {
    for (;;) {
        std::packaged_task<void()> task;
        {
            std::unique_lock lock(queue.mutex);
            queue.queued.wait(lock, [&queue] { return queue.stopping || !queue.tasks.empty(); });
            if (queue.tasks.empty()) return;
            task = std::move(queue.tasks.front());
            queue.tasks.pop_front();
        }
        task();
    }
}

}  // namespace tvx
