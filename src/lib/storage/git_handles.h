#pragma once
// Owning handles for every libgit2 object the history code holds, so each
// object is released on every path.
#include <git2.h>
#include <memory>

namespace mq::storage::git {

template <class T, void (*Free)(T*)>
struct Releaser {
  void operator()(T* p) const { Free(p); }
};
template <class T, void (*Free)(T*)>
using Handle = std::unique_ptr<T, Releaser<T, Free>>;

using Repository = Handle<git_repository, git_repository_free>;
using Index = Handle<git_index, git_index_free>;
using Commit = Handle<git_commit, git_commit_free>;
using Tree = Handle<git_tree, git_tree_free>;
using TreeEntry = Handle<git_tree_entry, git_tree_entry_free>;
using Blob = Handle<git_blob, git_blob_free>;
using Reference = Handle<git_reference, git_reference_free>;
using Signature = Handle<git_signature, git_signature_free>;
using Revwalk = Handle<git_revwalk, git_revwalk_free>;

}  // namespace mq::storage::git
