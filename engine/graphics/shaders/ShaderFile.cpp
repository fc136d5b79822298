/*
 * Turns the text of a shader asset into fragment and optional vertex source, choosing the format
 * by the name's ending alone. Parse errors are caught here and come back as an empty result.
 */
#include "engine/graphics/shaders/ShaderFile.h"

#include "platform/runtime/Xml.h"

namespace kettrin::graphics::shaders {

std::optional<ShaderFileSources> readShaderFile(const std::string& name, const std::string& text,
                                                std::string* error) {
  ShaderFileSources out;
  const std::string ext = ".glslx";
  // The strict size test means a name that is just ".glslx" counts as plain source; the match is
  // case-sensitive.
  const bool xml = name.size() > ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0;
  if (!xml) {
    out.fragment = text;
    return out;
  }
  try {
    const platform::Xml doc = platform::Xml::parse(text);
    const platform::XmlElement root = doc.firstElement();
    const platform::XmlElement fragment = root ? root.firstChild("fragment") : platform::XmlElement();
    if (!fragment) {
      if (error) *error = "Shader file " + name + " has no \"fragment\" element.";
      return std::nullopt;
    }
    out.fragment = fragment.text();
    // The root is known to exist here, since a fragment was found under it.
    if (const platform::XmlElement vertex = root.firstChild("vertex")) out.vertex = vertex.text();
    return out;
  } catch (const std::exception& e) {
    if (error) *error = "Shader file " + name + " is not valid XML: " + e.what();
    return std::nullopt;
  }
}

}  // namespace kettrin::graphics::shaders
