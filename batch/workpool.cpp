#include "batch/workpool.h"

#ifdef __GLIBC__
#include <malloc.h>
#include <sys/resource.h>
#endif
#ifndef _WIN32
#include <sys/mman.h>

#include <csignal>
#endif

#include <cstddef>
#include <new>
#include <system_error>
#include <utility>

namespace tvx {
namespace {

#ifndef _WIN32
// A thread's stack, unless the usual one is smaller: room for the
// evaluator's deepest line of the programs' length, a few times over, and
// an eighth of the usual 8 MiB, so that the memory for many threads goes to
// the work they do.
constexpr std::size_t kThreadStack = std::size_t{1} << 20;
#endif

#ifdef __GLIBC__
bool addressSpaceLimited() {
    for (const int resource : {RLIMIT_AS, RLIMIT_DATA}) {
        rlimit limit{};
        if (::getrlimit(resource, &limit) != 0 || limit.rlim_cur != RLIM_INFINITY) return true;
    }
    return false;
}
#endif

}  // namespace

// Threads start as the tasks come, one for each task that finds none idle,
// so that the memory for a thread is asked for beside the memory of the work
// it is to do. Where the system starts no more threads (a limit on
// processes, or on the address space for their stacks), the pool works with
// those it has, and with none runs each task at once, as it does when asked
// for none.
WorkPool::WorkPool(unsigned threads, std::size_t workBytes)
    : queue_(new Queue), wanted_(threads), workBytes_(workBytes), growing_(threads > 0) {
#ifdef __GLIBC__
    // The C library gives each new thread that allocates an arena of its own,
    // 64 MiB of address space, so that the threads never wait for each
    // other's allocations (with -w a line takes several). Where the address
    // space or the data may be limited, that may be refused, and then it
    // asks again at each allocation: a thread's every allocation costs some
    // system calls (a minute's worth for -w under ulimit -v). There the
    // threads share the program's one arena.
    if (threads > 0 && addressSpaceLimited()) ::mallopt(M_ARENA_MAX, 1);
#endif
}

#ifdef _WIN32

bool WorkPool::startThread() {
    try {
        threads_.emplace_back(&WorkPool::work, std::ref(*queue_));
        return true;
    } catch (const std::system_error&) {
    } catch (const std::bad_alloc&) {}
    return false;
}

#else

bool WorkPool::startThread() {
    try {
        threads_.reserve(threads_.size() + 1);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Room for the work of every thread, this one's included, beside what is
    // taken now: mapped and given back at once, never touched (and not
    // through malloc, whose threshold for mapping would rise to its size).
    const std::size_t room = (threads_.size() + 1) * (workBytes_ + kThreadStack);
    void* const probe = ::mmap(nullptr, room, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (probe == MAP_FAILED) return false;
    ::munmap(probe, room);
    pthread_attr_t attributes;
    if (::pthread_attr_init(&attributes) != 0) return false;
    std::size_t usual = 0;
    if (::pthread_attr_getstacksize(&attributes, &usual) == 0 && usual > kThreadStack) {
        ::pthread_attr_setstacksize(&attributes, kThreadStack);
    }
    const auto run = [](void* queue) -> void* {
        work(*static_cast<Queue*>(queue));
        return nullptr;
    };
    // Signals that ask the program to stop go to the thread that started the
    // pool, which reads and writes, so that they interrupt what it waits on.
    sigset_t stops, before;
    sigemptyset(&stops);
    for (const int sig : {SIGHUP, SIGINT, SIGQUIT, SIGTERM}) sigaddset(&stops, sig);
    ::pthread_sigmask(SIG_BLOCK, &stops, &before);
    pthread_t thread;
    const int error = ::pthread_create(&thread, &attributes, run, queue_);
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    ::pthread_attr_destroy(&attributes);
    if (error != 0) return false;
    threads_.push_back(thread);
    return true;
}

#endif

// The tasks not yet begun are dropped, and those begun run to their end. On
// Windows, a thread that ends after the evaluator's thread-local storage has
// grown can crash in MinGW's thread-exit handlers. There the threads, idle
// by then, are left waiting, and the process ends them when it exits; the
// queue they wait on is never freed.
WorkPool::~WorkPool() {
    {
        std::unique_lock lock(queue_->mutex);
        queue_->tasks.clear();
        queue_->rested.wait(lock, [this] { return queue_->idle == threads_.size(); });
        queue_->stopping = true;
    }
#ifdef _WIN32
    if (!threads_.empty()) {
        for (std::thread& t : threads_) t.detach();
        return;
    }
#else
    queue_->queued.notify_all();
    for (const pthread_t t : threads_) ::pthread_join(t, nullptr);
#endif
    delete queue_;
}

std::future<void> WorkPool::submit(std::function<void()> task) {
    std::packaged_task<void()> packaged(std::move(task));
    std::future<void> done = packaged.get_future();
    if (growing_) {
        bool taken;  // by a thread that waits for it
        {
            const std::lock_guard lock(queue_->mutex);
            taken = queue_->idle > queue_->tasks.size();
        }
        if (!taken) growing_ = startThread() && threads_.size() < wanted_;
    }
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
            ++queue.idle;
            queue.rested.notify_all();
            queue.queued.wait(lock, [&queue] { return queue.stopping || !queue.tasks.empty(); });
            --queue.idle;
            if (queue.tasks.empty()) return;
            task = std::move(queue.tasks.front());
            queue.tasks.pop_front();
        }
        task();
    }
}

}  // namespace tvx
