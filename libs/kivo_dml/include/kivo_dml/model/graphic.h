// The content of one a:graphic (ECMA-376 Part 1), typed by its
// graphicData's uri and first element child.
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "kivo_dml/model/box.h"
#include "kivo_dml/model/ctx.h"
#include "kivo_dml/model/group.h"
#include "kivo_dml/model/pic.h"
#include "kivo_dml/model/shape.h"

namespace kivo_dml::model {

inline constexpr std::string_view kUriPicture = "http://schemas.openxmlformats.org/drawingml/2006/picture";
inline constexpr std::string_view kUriChart = "http://schemas.openxmlformats.org/drawingml/2006/chart";
inline constexpr std::string_view kUriDiagram = "http://schemas.openxmlformats.org/drawingml/2006/diagram";
inline constexpr std::string_view kUriWordShape = "http://schemas.microsoft.com/office/word/2010/wordprocessingShape";
inline constexpr std::string_view kUriWordGroup = "http://schemas.microsoft.com/office/word/2010/wordprocessingGroup";

struct GraphicData {
  /// A chart reference: the first element child of graphicData (c:chart).
  struct Chart {
    NodeId id{};
    friend bool operator==(const Chart&, const Chart&) = default;
  };
  /// A diagram reference: the first element child of graphicData (dgm:relIds).
  struct Diagram {
    NodeId id{};
    friend bool operator==(const Diagram&, const Diagram&) = default;
  };
  /// Anything else: the uri of graphicData (empty when absent or without graphicData).
  struct Other {
    std::string uri;
    friend bool operator==(const Other&, const Other&) = default;
  };

  using Kind = std::variant<Box<Node<pic::Pic>>, Box<Node<shape::Shape>>, Box<Node<group::Group>>, Chart, Diagram, Other>;

  Kind kind = Other{};
  /// The a:graphicData element; the a:graphic itself when it has none.
  NodeId data_node{};

  const Node<pic::Pic>* pic() const;
  const Node<shape::Shape>* shape() const;
  const Node<group::Group>* group() const;

  friend bool operator==(const GraphicData&, const GraphicData&) = default;
};

/// Types the a:graphic element `id` of `tree`. Never fails; an unreadable graphic
/// gives Other with the empty uri in a Node whose id is kNoNode.
Node<GraphicData> parse_graphic(const XmlTree& tree, NodeId id);

}  // namespace kivo_dml::model
