#pragma once
// One piece of work that runs on a thread of its own while the program goes on (the memo file of
// a search is written while its list is shown). Whoever needs what it does waits for it; its
// failure is kept until the program takes it. Held back (setHeldBack), the work is not started
// on a thread but done at the next settle() or wait(), on the thread that calls it: the harness
// does that before every input, so that a run falls out the same every time.

#include <atomic>
#include <exception>
#include <functional>
#include <thread>

class BackgroundTask {
  public:
    BackgroundTask() = default;
    // Waits for the work.
    ~BackgroundTask();
    BackgroundTask(const BackgroundTask&) = delete;
    BackgroundTask& operator=(const BackgroundTask&) = delete;

    void setHeldBack(bool heldBack) { heldBack_ = heldBack; }
    // Waits for the work before (its failure stays kept), then starts `work`. Where no thread is
    // to be had, the work is done at once.
    void start(std::function<void()> work);
    // Whether work is running or held back.
    bool busy() const { return running_.joinable() || static_cast<bool>(held_); }
    // Whether no work is held back or running (work that has ended counts as done before
    // wait() has taken its thread back).
    bool done() const { return !held_ && ended_.load(std::memory_order_acquire); }
    // Waits until the work has ended.
    void wait();
    // Does held-back work now; work on a thread goes on.
    void settle();
    // Throws the failure of the work once it has ended, and forgets it; nothing while it runs
    // or when it did not fail.
    void raiseFailure();
    // Whether raiseFailure() would throw now.
    bool failed() const {
        return !held_ && ended_.load(std::memory_order_acquire) && failure_ != nullptr;
    }

  private:
    void run(const std::function<void()>& work);

    bool heldBack_ = false;
    std::function<void()> held_;
    std::thread running_;
    std::atomic<bool> ended_ = true;
    std::exception_ptr failure_;
};
