#pragma once
// Helpers that several families of the static scripting interface share.
#include <cstdint>
#include <string>

namespace kettrin::behavior::shared {

// An image call's pixel argument: times the asset scale, truncated, while the image
// interface scales automatically; as given otherwise.
int32_t scaledImageArg(int32_t v);

// True for an http or https address, in any letter case.
bool isWebAddress(const std::string& url);

}  // namespace kettrin::behavior::shared
