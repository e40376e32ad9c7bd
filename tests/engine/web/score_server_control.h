// The tests' side of the test score server (score_server.py, started beside
// the test by with_score_server.sh): its address, and the orders that change
// what it serves, over plain sockets so that the code under test is not used
// to steer its own server.
#pragma once
#include <string>
#include <vector>

namespace score_server {

// False when the test runs without the server (the ports are not set).
bool available();
// "http://127.0.0.1:<service port>" followed by path.
std::string address(const char* path);
// Sends one order ("/reset", "/behave?kind=silent", ...); false when the
// server did not take it.
bool order(const std::string& pathAndQuery);
// The list body served for (mode, diff, time).
bool setBody(int mode, int diff, int time, const std::string& text);
// The record: one "REQUEST LINE<TAB>USER AGENT" per request, in order.
std::vector<std::string> log();
// Only the request lines of the record.
std::vector<std::string> requestLines();
// Percent-encodes every byte but letters and digits (for order queries).
std::string encode(const std::string& text);

} // namespace score_server
