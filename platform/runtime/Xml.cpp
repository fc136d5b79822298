/*
 * Turns UTF-8 text into a pugixml tree and hands out small handles to its elements. Xml::parse
 * builds the tree, firstElement gives the root handle, and from there handles lead on to child
 * elements while sharing ownership of the one tree. A handle without a node is a valid value: its
 * lookups give an empty result, so chained calls need no check between them.
 */
#include "platform/runtime/Xml.h"

#include <pugixml.hpp>

namespace platform {

XmlError::XmlError(int line, int column, const std::string& reason)
    : std::runtime_error("line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + reason),
      line_(line),
      column_(column) {}

Xml Xml::parse(std::string_view text) {
  auto doc = std::make_shared<pugi::xml_document>();
  pugi::xml_parse_result res = doc->load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!res) {
    size_t offset = res.offset < 0 ? 0 : static_cast<size_t>(res.offset);
    if (offset > text.size()) offset = text.size();
    int line = 1;
    size_t lineStart = 0;
    for (size_t i = 0; i < offset; ++i) {
      if (text[i] == '\n') {
        ++line;
        lineStart = i + 1;
      }
    }
    throw XmlError(line, static_cast<int>(offset - lineStart) + 1, res.description());
  }
  Xml xml;
  xml.doc_ = std::move(doc);
  return xml;
}

XmlElement Xml::firstElement() const {
  if (!doc_) return XmlElement();
  pugi::xml_node root = doc_->document_element();
  return root ? XmlElement(doc_, root.internal_object()) : XmlElement();
}

std::string XmlElement::name() const { return node_ ? pugi::xml_node(node_).name() : ""; }

std::optional<std::string> XmlElement::attribute(std::string_view name) const {
  if (!node_) return std::nullopt;
  for (pugi::xml_attribute a : pugi::xml_node(node_).attributes()) {
    if (name == a.name()) return std::string(a.value());
  }
  return std::nullopt;
}

std::vector<XmlElement> XmlElement::children(std::string_view name) const {
  std::vector<XmlElement> out;
  if (!node_) return out;
  for (pugi::xml_node c : pugi::xml_node(node_).children()) {
    // The type test matters for an empty name: text nodes report one too and would otherwise
    // match.
    if (c.type() == pugi::node_element && name == c.name()) out.push_back(XmlElement(doc_, c.internal_object()));
  }
  return out;
}

std::vector<XmlElement> XmlElement::children() const {
  std::vector<XmlElement> out;
  if (!node_) return out;
  for (pugi::xml_node c : pugi::xml_node(node_).children()) {
    if (c.type() == pugi::node_element) out.push_back(XmlElement(doc_, c.internal_object()));
  }
  return out;
}

XmlElement XmlElement::firstChild(std::string_view name) const {
  if (!node_) return XmlElement();
  for (pugi::xml_node c : pugi::xml_node(node_).children()) {
    if (c.type() == pugi::node_element && name == c.name()) return XmlElement(doc_, c.internal_object());
  }
  return XmlElement();
}

std::string XmlElement::text() const {
  std::string out;
  if (!node_) return out;
  for (pugi::xml_node c : pugi::xml_node(node_).children()) {
    if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) out += c.value();
  }
  return out;
}

}  // namespace platform
