#pragma once
// How a dialog is taken off the screen when an error cuts it short. A dialog that draws over
// another screen sets up an ErrorCleanup for the error context it runs under, with the steps that
// undo it: its buttons out of the hit test, the areas under it put back, what it opened closed.
// The error is caught where the program resumes, when the dialog's frame is gone already; so an
// ErrorCleanup that an exception unwinds leaves its steps with the App's ErrorCleanups, and the
// error handler runs them after its box and before the clean-up of the context. A dialog that
// ends normally leaves nothing behind.

#include <functional>
#include <list>

class ErrorCleanups;

class ErrorCleanup {
  public:
    // The steps must not refer to the dialog's own frame: they run after it is gone.
    using Steps = std::function<void()>;

    ErrorCleanup(ErrorCleanups& cleanups, int errorContext, Steps steps);
    // Ended normally: the steps are dropped. Unwound by an exception: they stay for the handler.
    ~ErrorCleanup();
    ErrorCleanup(const ErrorCleanup&) = delete;
    ErrorCleanup& operator=(const ErrorCleanup&) = delete;

    // The dialog goes on under another context, undone by other steps.
    void rebind(int errorContext, Steps steps);

  private:
    struct Entry {
        int errorContext;
        Steps steps;
        bool unwound = false;
    };
    friend class ErrorCleanups;

    ErrorCleanups& cleanups_;
    std::list<Entry>::iterator entry_;
    int exceptionsAtStart_;
};

// The clean-ups of the dialogs on the screen, innermost last, and of those an error has unwound.
class ErrorCleanups {
  public:
    // Runs the steps of the dialogs an error has unwound that were set up for `errorContext`,
    // the innermost first, and forgets every unwound one, so none runs at a later error. Those
    // of dialogs still running stay.
    void runUnwound(int errorContext);

  private:
    friend class ErrorCleanup;
    std::list<ErrorCleanup::Entry> entries_;
};
