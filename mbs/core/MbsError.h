#pragma once
// The error every part of the data format throws. Its text is the message as the format defines
// it ("Can't read mbs. Wrong version."); `file()` names the data file when the error came from
// reading one, so that callers can log which file was refused.
#include <stdexcept>
#include <string>

namespace kettrin::io::mbs {

class MbsError : public std::runtime_error {
 public:
  explicit MbsError(const std::string& message, std::string file = {})
      : std::runtime_error(message), file_(std::move(file)) {}

  const std::string& file() const { return file_; }

 private:
  std::string file_;
};

}  // namespace kettrin::io::mbs
