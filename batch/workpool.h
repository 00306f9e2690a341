// Tasks run on a set of threads, each awaited through its future. With no
// threads, a task runs at once, on the thread that submits it.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <vector>

#ifdef _WIN32
#include <thread>
#else
#include <pthread.h>
#endif

namespace tvx {

class WorkPool {
public:
    // Up to `threads` threads, each started when a task finds none idle, for
    // as long as the system starts them and memory for the work of them all
    // (`workBytes` each, what a thread's tasks take at most, and a stack)
    // could be had beside what is taken.
    explicit WorkPool(unsigned threads, std::size_t workBytes = 0);
    // Ends the threads once the tasks they have begun have run; the tasks
    // not yet begun are dropped (on Windows the threads are left waiting:
    // see workpool.cpp). Await every task first to have them all run.
    ~WorkPool();
    WorkPool(const WorkPool&) = delete;
    WorkPool& operator=(const WorkPool&) = delete;

    std::future<void> submit(std::function<void()> task);

    // The threads started so far, and whether more may be.
    unsigned threads() const { return static_cast<unsigned>(threads_.size()); }
    bool mayGrow() const { return growing_; }
    void stopGrowing() { growing_ = false; }

private:
    // What the threads share, apart from the pool that starts them.
    struct Queue {
        std::mutex mutex;
        std::condition_variable queued;
        std::condition_variable rested;  // a thread has become idle
        std::deque<std::packaged_task<void()>> tasks;
        unsigned idle = 0;  // threads waiting for a task
        bool stopping = false;
    };
    static void work(Queue& queue);
    bool startThread();

    Queue* queue_;
    unsigned wanted_;
    std::size_t workBytes_;
    bool growing_;
#ifdef _WIN32
    std::vector<std::thread> threads_;
#else
    std::vector<pthread_t> threads_;
#endif
};

}  // namespace tvx
