# SPDX-License-Identifier: MIT
# The platform knows nothing of the editor, and its include root says so: the
# root holds one entry, `platform`, a link to src/platform, so that
# "platform/..." resolves and an editor header ("core/...", "view/...")
# included anywhere in the platform's own code does not build. The main build
# and the fuzz build give the platform library this root and nothing else.
function(kelvari_platform_include_root target source_root)
  set(root ${CMAKE_BINARY_DIR}/platform-root)
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${source_root}/src/platform ${root}/platform SYMBOLIC)
  target_include_directories(${target} PUBLIC ${root})
  set(KELVARI_PLATFORM_ROOT ${root} PARENT_SCOPE)
endfunction()
