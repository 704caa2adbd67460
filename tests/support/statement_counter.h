/*
 * Trace output goes to an in-memory stream from open_memstream. count() flushes it and scans every
 * line; a frontend line (starting "F" and a tab) naming Parse or Query counts once. The destructor
 * calls PQuntrace on conn_, so the connection must outlive the counter.
 */
#pragma once
// Counts the statements a connection sends while the counter lives, from libpq's own protocol
// trace: one Parse (extended protocol) or Query (simple protocol) message each.
#include <libpq-fe.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace merido::test {

class StatementCounter {
public:
    explicit StatementCounter(PGconn* conn) : conn_(conn) {
        stream_ = open_memstream(&buffer_, &size_);
        PQtrace(conn_, stream_);
        // Without timestamps each trace line starts with its direction letter, which the
        // starts_with check in count() relies on.
        PQsetTraceFlags(conn_, PQTRACE_SUPPRESS_TIMESTAMPS);
    }
    ~StatementCounter() {
        PQuntrace(conn_);
        std::fclose(stream_);
        std::free(buffer_);
    }
    // A copy would untrace twice and free buffer_ twice.
    StatementCounter(const StatementCounter&) = delete;
    StatementCounter& operator=(const StatementCounter&) = delete;

    int count() {
        // buffer_ and size_ reflect the written trace only after a flush.
        std::fflush(stream_);
        const std::string trace(buffer_, size_);
        int statements = 0;
        std::size_t at = 0;
        while (at < trace.size()) {
            auto end = trace.find('\n', at);
            if (end == std::string::npos) end = trace.size();
            const std::string_view line(trace.data() + at, end - at);
            if (line.starts_with("F\t") && (line.find("\tParse\t") != std::string_view::npos ||
                                            line.find("\tQuery\t") != std::string_view::npos))
                ++statements;
            at = end + 1;
        }
        return statements;
    }

private:
    PGconn* conn_;
    FILE* stream_ = nullptr;
    char* buffer_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace merido::test
