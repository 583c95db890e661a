#pragma once
// Owning handles for the libgit2 objects the history code holds, so every
// object is released on every path.
#include <git2.h>
#include <memory>

namespace mq::storage::git {

struct TreeFree {
    void operator()(git_tree* p) const { git_tree_free(p); }
};
struct TreeEntryFree {
    void operator()(git_tree_entry* p) const { git_tree_entry_free(p); }
};
struct BlobFree {
    void operator()(git_blob* p) const { git_blob_free(p); }
};
struct ReferenceFree {
    void operator()(git_reference* p) const { git_reference_free(p); }
};
struct SignatureFree {
    void operator()(git_signature* p) const { git_signature_free(p); }
};
struct RevwalkFree {
    void operator()(git_revwalk* p) const { git_revwalk_free(p); }
};

using Tree = std::unique_ptr<git_tree, TreeFree>;
using TreeEntry = std::unique_ptr<git_tree_entry, TreeEntryFree>;
using Blob = std::unique_ptr<git_blob, BlobFree>;
using Reference = std::unique_ptr<git_reference, ReferenceFree>;
using Signature = std::unique_ptr<git_signature, SignatureFree>;
using Revwalk = std::unique_ptr<git_revwalk, RevwalkFree>;

}  // namespace mq::storage::git
