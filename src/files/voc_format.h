// SPDX-License-Identifier: MIT
// The two VOC layouts, tested and built in `headerBuffer`, and the join of
// further sound blocks in place in the sample block.
#pragma once

int ParseVocHeader();
void BuildVocHeader();
int MergeVocBlocks();
