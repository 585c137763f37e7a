#pragma once
// The test the document search applies to each document: the date lies in
// the interval and at least one checked field passes its field test.
#include "InfoFind.h"
#include "SearchCriteria.h"

namespace kv::dbf {
class Table;
}
namespace kv::storage {
class TDMform;
}

namespace kv::docs {

class DocumentMatcher {
public:
    DocumentMatcher(kv::storage::TDMform &dm, const std::vector<InfoFind> &fields, const SearchCriteria &criteria);

    // The current record of `doc`.
    bool documentPasses(const kv::dbf::Table &doc) const;
    // DAT and fields the table lacks never pass; an empty text passes every
    // other field; a text field (or a code with the organisation or bank
    // reference, turned into its name) passes when it contains the text;
    // a number passes when it lies in the range (not both ends 0).
    bool fieldPasses(const InfoFind &field, const kv::dbf::Table &doc) const;

private:
    kv::storage::TDMform &dm_;
    const std::vector<InfoFind> &fields_;
    const SearchCriteria &criteria_;
    QString needle_;
};

} // namespace kv::docs
