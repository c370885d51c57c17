/*
 * Converts RTF strings in memory and hands the tests either the body of the resulting page or a
 * record of how the conversion ended. The body is cut out by line position, so it relies on the
 * fixed page frame around it. The timed conversion runs on its own thread and passes its result
 * back through a state that both threads hold, guarded by one mutex.
 */
#include "convert.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

namespace rtf2html::test {

std::string bodyOf(const std::string& page)
{
    std::vector<std::string> lines;
    size_t from = 0;
    for (size_t at = page.find("\r\n"); at != std::string::npos; at = page.find("\r\n", from)) {
        lines.push_back(page.substr(from, at - from));
        from = at + 2;
    }
    std::string body;
    for (size_t i = 5; i + 2 < lines.size(); ++i)
        body += (i > 5 ? "\n" : "") + lines[i];
    return body;
}

std::string body(const std::string& rtf, const std::vector<std::string>& options)
{
    try {
        return bodyOf(convertRtfBytes(rtf, "t.rtf", options));
    } catch (const ConvertError& e) {
        ADD_FAILURE() << "conversion ended with: " << e.what();
        return {};
    }
}

Converted convertWithin(const std::string& rtf, const std::string& what, const std::vector<std::string>& options,
                        std::chrono::seconds limit)
{
    struct Shared
    {
        std::mutex mutex;
        std::condition_variable ended;
        bool done = false;
        Converted result;
    };
    auto shared = std::make_shared<Shared>();
    // Capturing rtf and options by reference holds only because this function joins the worker or
    // ends the process before it returns.
    std::thread worker([shared, &rtf, &options] {
        Converted result;
        const auto start = std::chrono::steady_clock::now();
        try {
            convertRtfBytes(rtf, "t.rtf", options, &result.page);
        } catch (const ConvertError& e) {
            result.error = e.what();
        } catch (const std::exception& e) {
            result.unexpected = e.what();
        } catch (...) {
            result.unexpected = "an exception of an unknown type";
        }
        result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const std::lock_guard<std::mutex> lock(shared->mutex);
        shared->result = std::move(result);
        shared->done = true;
        shared->ended.notify_one();
    });
    std::unique_lock<std::mutex> lock(shared->mutex);
    // The predicate also covers a worker that finished before the wait began.
    if (!shared->ended.wait_for(lock, limit, [&] { return shared->done; })) {
        ADD_FAILURE() << what << ": the conversion did not end within " << limit.count() << " s";
        std::fflush(stdout);
        std::_Exit(1); // the worker still reads rtf and the converter's state: nothing may go on
    }
    lock.unlock();
    worker.join();
    return std::move(shared->result);
}

} // namespace rtf2html::test
