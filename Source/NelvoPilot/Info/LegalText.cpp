// The licence notices of the libraries the plug-in links, as their distributions state them
// (SQLCipher: its LICENSE.md; JUCE and OpenSSL: the notices of Debian's copyright files).
#include "LegalText.h"

namespace Nelvo::LegalText
{
// The header's extern declaration, included above, gives these namespace-scope const pointers
// external linkage; without it each would be internal to this file, and the Legal page could not
// reach it. The raw strings with the "nelvo" delimiter keep quotes, parentheses and line breaks
// exactly as written. In this text, each "* " item still starts on its own line after
// LegalComponent's reflow, indented by two blanks, and its continuation lines are joined onto it.
const char* const kSQLCipherLicence = R"nelvo(Copyright (c) 2008-2023, ZETETIC LLC
All rights reserved.

Redistribution and use in source and binary forms, with or without
modification, are permitted provided that the following conditions are met:
    * Redistributions of source code must retain the above copyright
      notice, this list of conditions and the following disclaimer.
    * Redistributions in binary form must reproduce the above copyright
      notice, this list of conditions and the following disclaimer in the
      documentation and/or other materials provided with the distribution.
    * Neither the name of the ZETETIC LLC nor the
      names of its contributors may be used to endorse or promote products
      derived from this software without specific prior written permission.

THIS SOFTWARE IS PROVIDED BY ZETETIC LLC ''AS IS'' AND ANY
EXPRESS OR IMPLIED WARRANTIES, INCLUDING, BUT NOT LIMITED TO, THE IMPLIED
WARRANTIES OF MERCHANTABILITY AND FITNESS FOR A PARTICULAR PURPOSE ARE
DISCLAIMED. IN NO EVENT SHALL ZETETIC LLC BE LIABLE FOR ANY
DIRECT, INDIRECT, INCIDENTAL, SPECIAL, EXEMPLARY, OR CONSEQUENTIAL DAMAGES
(INCLUDING, BUT NOT LIMITED TO, PROCUREMENT OF SUBSTITUTE GOODS OR SERVICES;
LOSS OF USE, DATA, OR PROFITS; OR BUSINESS INTERRUPTION) HOWEVER CAUSED AND
ON ANY THEORY OF LIABILITY, WHETHER IN CONTRACT, STRICT LIABILITY, OR TORT
(INCLUDING NEGLIGENCE OR OTHERWISE) ARISING IN ANY WAY OUT OF THE USE OF THIS
SOFTWARE, EVEN IF ADVISED OF THE POSSIBILITY OF SUCH DAMAGE.)nelvo";
// LegalComponent::Text puts a heading with the JUCE version before this text and reflows it. Lines
// inside a paragraph are joined by blanks, so only the blank lines that end paragraphs, such as
// the one after "ISC licence:", still show as breaks. The first two lines and the sentence about
// the modules become one paragraph.
const char* const kJuceLicence = R"nelvo(Copyright 2015-2023, Raw Material Software Ltd.
The modules juce_core, juce_events and juce_audio_basics are licensed under the ISC licence; the
other modules used here (juce_data_structures, juce_graphics, juce_gui_basics, juce_gui_extra and
juce_audio_processors) under the GNU General Public License version 3.

ISC licence:

Permission to use, copy, modify, and distribute this software for any
purpose with or without fee is hereby granted, provided that the above
copyright notice and this permission notice appear in all copies.

THE SOFTWARE IS PROVIDED "AS IS" AND INTERNET SOFTWARE CONSORTIUM DISCLAIMS
ALL WARRANTIES WITH REGARD TO THIS SOFTWARE INCLUDING ALL IMPLIED WARRANTIES
OF MERCHANTABILITY AND FITNESS. IN NO EVENT SHALL INTERNET SOFTWARE
CONSORTIUM BE LIABLE FOR ANY SPECIAL, DIRECT, INDIRECT, OR CONSEQUENTIAL
DAMAGES OR ANY DAMAGES WHATSOEVER RESULTING FROM LOSS OF USE, DATA OR
PROFITS, WHETHER IN AN ACTION OF CONTRACT, NEGLIGENCE OR OTHER TORTIOUS
ACTION, ARISING OUT OF OR IN CONNECTION WITH THE USE OR PERFORMANCE OF THIS
SOFTWARE.

GNU General Public License version 3:

This program is free software: you can redistribute it and/or modify
it under the terms of the GNU General Public License version 3, as
published by the Free Software Foundation.

This program is distributed in the hope that it will be useful,
but WITHOUT ANY WARRANTY; without even the implied warranty of
MERCHANTABILITY or FITNESS FOR A PARTICULAR PURPOSE.  See the
GNU General Public License for more details.

You should have received a copy of the GNU General Public License
along with this program.  If not, see <https://www.gnu.org/licenses/>.)nelvo";
// After reflow, each of this notice's two paragraphs becomes a single line. Text ends the page
// with a newline after it, which closes the list of licences.
const char* const kOpenSSLLicence = R"nelvo(Copyright 1995-2020, The OpenSSL Project Authors; 1995-1998, Eric A. Young, Tim J. Hudson;
and the further authors the OpenSSL distribution names.

Licensed under the Apache License 2.0 (the "License").  You may not use
this file except in compliance with the License.  You can obtain a copy
in the file LICENSE in the source distribution or at
https://www.openssl.org/source/license.html)nelvo";
} // namespace Nelvo::LegalText
