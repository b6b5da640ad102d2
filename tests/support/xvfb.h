// An Xvfb server of its own, for the window tests and the benchmark.
#pragma once
#include <sys/types.h>

#include <string>

namespace test_support {

// An Xvfb server on the first free display, gone with the object; display()
// is "" when it could not start.
class Xvfb {
public:
    explicit Xvfb(int width = 1280, int height = 720);
    ~Xvfb();
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;
    const std::string& display() const { return display_; }
    // Ends the server now, as a crash or a dropped connection would for its clients.
    void stop();

private:
    pid_t pid_ = -1;
    std::string display_;
};

}  // namespace test_support
