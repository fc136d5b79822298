#pragma once
// A read-only XML document (bitmap fonts, shader files) over pugixml. Elements keep the
// document alive. No entities beyond the predefined ones are expanded, and nothing outside
// the text is ever loaded.
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace pugi {
class xml_document;
struct xml_node_struct;
}  // namespace pugi

namespace platform {

// A text that is not XML. what() reads "line L, column C: reason".
class XmlError : public std::runtime_error {
 public:
  XmlError(int line, int column, const std::string& reason);
  int line() const { return line_; }
  int column() const { return column_; }

 private:
  int line_;
  int column_;
};

class XmlElement {
 public:
  XmlElement() = default;  // no element

  explicit operator bool() const { return node_ != nullptr; }
  std::string name() const;
  // The attribute's value, or nothing when the element has none of that name.
  std::optional<std::string> attribute(std::string_view name) const;
  // Child elements of that name, in document order.
  std::vector<XmlElement> children(std::string_view name) const;
  // Every child element, in document order.
  std::vector<XmlElement> children() const;
  // The first child element of that name, or no element.
  XmlElement firstChild(std::string_view name) const;
  // The element's own text and CDATA sections joined, in order (not its children's).
  std::string text() const;

 private:
  friend class Xml;
  XmlElement(std::shared_ptr<const pugi::xml_document> doc, pugi::xml_node_struct* node)
      : doc_(std::move(doc)), node_(node) {}
  std::shared_ptr<const pugi::xml_document> doc_;
  pugi::xml_node_struct* node_ = nullptr;
};

class Xml {
 public:
  // Throws XmlError on bad input.
  static Xml parse(std::string_view text);

  // The document's first element (the root), or no element.
  XmlElement firstElement() const;

 private:
  std::shared_ptr<const pugi::xml_document> doc_;
};

}  // namespace platform
