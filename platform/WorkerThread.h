#pragma once

#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace jox {

// A thread of its owner's own that runs the jobs handed over from another thread (the window's),
// one at a time and in order, and wakes whoever waits for a job: each job comes with its wake,
// which the thread calls whenever the job tells something more and once the job has ended,
// outside the lock, so the waiting side is woken and looks then. The thread is made at the first
// job and kept for the owner's life. The state the owner shares with its jobs is guarded by the
// worker's lock (Locked, Change, Await), so that a job's outcome is there before its end is.
class WorkerThread {
 public:
  WorkerThread() = default;
  // Ends the thread once the job in flight has ended: the owner bounds that job first
  // (WaitUntil, then whatever cuts it short), so that no close waits on it without a limit.
  ~WorkerThread();
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  // Runs `job` on the thread once the job in flight has ended. A thread the system will not
  // start raises EThread, and then nothing was handed over: the worker is idle, as before, and
  // a later job tries to start it again. A job that throws ends there, as any job ends (its
  // wake runs), and the thread goes on: its failure is kept for whoever waits for it
  // (TakeFailure).
  void Post(std::function<void()> job, std::function<void()> wake = {});
  // The failure of the last job that threw, given once, for the waiting side to raise where it
  // tells it; none when no job threw since.
  std::exception_ptr TakeFailure();
  // From the hand-over of a job to its end.
  bool Busy() const;
  // Until the job handed over has ended (at once when none is in flight).
  void Wait() const;
  // The same, up to `limit`: false when the job is still running then.
  bool WaitUntil(std::chrono::steady_clock::time_point limit) const;
  // From a job: its wake, for what it has just told.
  void Wake();

  // `f` under the worker's lock, for the state the owner shares with its jobs.
  template <class F>
  decltype(auto) Locked(F&& f) const {
    std::lock_guard lock(mutex_);
    return f();
  }
  // The same for a change others wait for (Await).
  template <class F>
  void Change(F&& f) {
    {
      std::lock_guard lock(mutex_);
      f();
    }
    changed_.notify_all();
  }
  // Waits until `ready` holds, then runs `then`, both under the lock.
  template <class P, class F>
  void Await(P&& ready, F&& then) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, ready);
    then();
  }

 private:
  void Run();

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  // Handed over, not taken by the thread yet.
  std::function<void()> job_;
  // The wake of the job handed over, until it has ended.
  std::function<void()> wake_;
  bool busy_ = false;
  std::exception_ptr failure_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace jox
