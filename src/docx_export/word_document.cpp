/*
 * Builds the whole .docx package in memory from a title, Markdown documents and author details.
 * build_word_document checks its input, then runs the converter over the documents, compressing
 * body XML as it arrives and counting the output against the package limit. The title page comes
 * after that, because it states the word count, and is compressed as a separate piece placed ahead
 * of the body. The remaining parts are then written around what the converter collected: lists,
 * footnotes and images. Refusals leave as std::runtime_error with a message for the user.
 */
#include "docx_export/word_document.h"

#include <cstdio>
#include <stdexcept>

#include "docx_export/converter.h"
#include "docx_export/xml_text.h"
#include "docx_export/zip_package.h"
#include "common/case_mapping.h"
#include "common/utf8.h"
#include "lib/storage/utf8.h"

namespace mq::docx {
namespace {

[[noreturn]] void refuse(const std::string& message) { throw std::runtime_error(message); }

// Counts Unicode scalars, not bytes, so a limit of 200 means the same in any script. Invalid input
// is counted as it will look after replacement, and the copy is made only in that case.
std::size_t scalar_count(std::string_view text) {
  return parsel::is_valid_utf8(text) ? parsel::count_scalars(text)
                                     : parsel::count_scalars(parsel::utf8_replace_invalid(text));
}

bool has_line_break(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

// The trimmed view points into the temporary made by utf8_replace_invalid, so xml_safe_text has to
// copy it within this same expression.
std::string trimmed_safe(std::string_view text) {
  return xml_safe_text(trim_white_space(parsel::utf8_replace_invalid(text)));
}

// Works scalar by scalar because one may map to several: in Unicode's full mapping "ß" becomes
// "SS", so the result can be longer than the input.
std::string upper_full(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const parsel::CaseMapped mapped = parsel::char_to_upper_full(parsel::next_scalar(text, i));
    for (std::size_t k = 0; k < mapped.size; ++k) parsel::append_utf8(out, mapped.chars[k]);
  }
  return out;
}

std::string mib_text(std::uint64_t bytes) {
  // Tenths of a MiB, rounded to the nearest.
  const unsigned long long tenths = (bytes * 10 + 524288) / 1048576;
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " MiB";
}

// Starts with a space because it is pasted directly after an element name. The root elements of
// the WordprocessingML parts share it.
constexpr const char* kMainNamespaces =
    " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\""
    " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\""
    " xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\""
    " xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""
    " xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"";
constexpr const char* kXmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
// US Letter with one-inch margins, in twips. The text block is 12240 - 2880 = 9360 wide and 15840
// - 2880 = 12960 high, or 6.5 x 9 inches; the title page's right tab and the picture box in
// images.h depend on these figures.
constexpr const char* kPageSetup =
    "<w:pgSz w:w=\"12240\" w:h=\"15840\"/><w:pgMar w:top=\"1440\" w:right=\"1440\" w:bottom=\"1440\" "
    "w:left=\"1440\" w:header=\"720\" w:footer=\"720\" w:gutter=\"0\"/>";

// Writes two shared list definitions, 2 for bullets and 3 for decimals, then one w:num for each
// registered list. The schema wants the abstract definitions before the w:num elements that refer
// to them.
std::string numbering_xml(const std::vector<ListInstance>& lists) {
  std::string out = std::string(kXmlDeclaration) + "<w:numbering" + kMainNamespaces + ">";
  for (int abstract = 2; abstract <= 3; ++abstract) {
    out += "<w:abstractNum w:abstractNumId=\"" + std::to_string(abstract) +
           "\"><w:multiLevelType w:val=\"hybridMultilevel\"/>";
    // WordprocessingML allows nine levels, 0 to 8. Level 2, for instance, is indented 720 * 3 =
    // 2160 twips and, when decimal, uses "%3." to show its own counter.
    for (int k = 0; k < 9; ++k) {
      out += "<w:lvl w:ilvl=\"" + std::to_string(k) + "\"><w:start w:val=\"1\"/>";
      if (abstract == 2)
        out += "<w:numFmt w:val=\"bullet\"/><w:lvlText w:val=\"\xE2\x80\xA2\"/>";
      else
        out += "<w:numFmt w:val=\"decimal\"/><w:lvlText w:val=\"%" + std::to_string(k + 1) + ".\"/>";
      out += "<w:lvlJc w:val=\"left\"/><w:pPr><w:ind w:left=\"" + std::to_string(720 * (k + 1)) +
             "\" w:hanging=\"360\"/></w:pPr></w:lvl>";
    }
    out += "</w:abstractNum>";
  }
  for (const ListInstance& list : lists) {
    out += "<w:num w:numId=\"" + std::to_string(list.num_id) + "\"><w:abstractNumId w:val=\"" +
           (list.start ? "3" : "2") + "\"/>";
    // Ordered lists share one definition, so without an override a later list would continue the
    // numbering of an earlier one. The override applies only to the level at which the list
    // stands.
    if (list.start)
      out += "<w:lvlOverride w:ilvl=\"" + std::to_string(list.level) + "\"><w:startOverride w:val=\"" +
             std::to_string(*list.start) + "\"/></w:lvlOverride>";
    out += "</w:num>";
  }
  out += "</w:numbering>";
  return out;
}

// Sizes are in half-points, so 24 means 12 point. Paragraph defaults stay empty, since spacing is
// set on the paragraphs themselves.
std::string styles_xml() {
  return std::string(kXmlDeclaration) + "<w:styles" + kMainNamespaces +
         "><w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Times New Roman\" w:hAnsi=\"Times New Roman\" "
         "w:eastAsia=\"Times New Roman\" w:cs=\"Times New Roman\"/><w:sz w:val=\"24\"/><w:szCs w:val=\"24\"/>"
         "</w:rPr></w:rPrDefault><w:pPrDefault/></w:docDefaults>"
         "<w:style w:type=\"character\" w:styleId=\"FootnoteReference\"><w:name w:val=\"footnote reference\"/>"
         "<w:rPr><w:vertAlign w:val=\"superscript\"/></w:rPr></w:style></w:styles>";
}

}  // namespace

std::string rounded_word_count(std::uint64_t words) {
  // Rounds to the nearest ten below 1000 and to the nearest hundred from there on: 994 gives 990,
  // 995 gives 1,000 and 12345 gives 12,300. Counts under 5 give 0.
  const std::uint64_t n = words < 1000 ? (words + 5) / 10 * 10 : (words + 50) / 100 * 100;
  const std::string digits = std::to_string(n);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where the digits left are a multiple of three; testing i keeps one from
    // leading a number such as 123456.
    if (i && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// Returns the first problem found, or nothing when the metadata is acceptable. Lengths are taken
// before trimming, so surrounding spaces count. Contact is the one field that may span several
// lines.
std::optional<std::string> validate_docx_metadata(const DocxMetadata& m) {
  const std::pair<const char*, const std::string*> single[] = {
      {"Author", &m.author}, {"Byline", &m.byline}, {"Header surname", &m.header_surname}};
  for (const auto& [label, value] : single) {
    if (scalar_count(*value) > 200) return std::string(label) + " must be at most 200 characters";
    if (has_line_break(*value)) return std::string(label) + " must be a single line";
  }
  if (scalar_count(m.contact) > 1000) return "Contact must be at most 1000 characters";
  return std::nullopt;
}

std::string build_word_document(std::string_view title, std::string_view fallback_title,
                                const std::vector<std::string_view>& documents, const DocxMetadata& metadata,
                                ImageBudget budget) {
  if (auto problem = validate_docx_metadata(metadata)) refuse(*problem);
  std::uint64_t total = 0;
  for (std::string_view d : documents) total += d.size();
  // The limit, 64 MiB, applies to the Markdown source of all documents together and is checked
  // before any conversion work.
  if (total > 67108864) refuse("Compiled manuscript exceeds the 67108864 byte limit");

  std::string title_text = parsel::utf8_replace_invalid(title);
  // chosen is a view into title_text or fallback, so both strings must stay alive and unchanged
  // until safe_title is made.
  std::string_view chosen = trim_white_space(title_text);
  std::string fallback = parsel::utf8_replace_invalid(fallback_title);
  if (chosen.empty()) chosen = trim_white_space(fallback);
  if (chosen.empty() || parsel::count_scalars(chosen) > 200)
    refuse("Manuscript title must contain between 1 and 200 characters");
  const std::string safe_title = xml_safe_text(chosen);

  // The body is compressed block by block as the converter makes it. Its
  // compressed bytes and the images are held in the package as they are, so
  // their sum passing the limit refuses the package early; the title page,
  // which needs the word count, is a piece of its own put before it.
  DocxConverter converter(std::move(budget));
  Deflater body_part;
  // Counts only the growth in compressed output. The compressor may hold input back, so a write
  // can add nothing yet; what remains is counted after finish below. The lambda refers to
  // body_part and converter, which must outlive its use as the sink.
  const auto add_to_body = [&](std::string_view xml) {
    const std::uint64_t before = body_part.compressed_size();
    body_part.write(xml);
    converter.count_bytes(body_part.compressed_size() - before);
  };
  converter.set_block_sink(add_to_body);
  for (std::size_t i = 0; i < documents.size(); ++i) {
    // With the sink set, convert_document hands blocks straight to add_to_body and returns none,
    // so nothing is written twice. The second argument is true only for the first document.
    for (const DocxBlock& block : converter.convert_document(documents[i], i == 0)) add_to_body(block.xml);
  }
  // Images over the limit became placeholders while their sizes were still added up, so the check
  // waits until all documents are converted and the message can give the full total.
  const ImageBudget& used = *converter.budget();
  if (used.used > used.limit)
    refuse("The manuscript's images total " + mib_text(used.used) + ", over the " + mib_text(used.limit) +
           " export limit");

  const std::string author = trimmed_safe(metadata.author);
  const std::string byline = trimmed_safe(metadata.byline);
  // The byline stands in for the author on the title page and in the running header; the author's
  // own name is still used for the contact block and the core properties.
  const std::string by_name = byline.empty() ? author : byline;
  std::string surname = trimmed_safe(metadata.header_surname);
  // Without a given surname, the last word of the name is taken: "Jane Q. Doe" gives "Doe". With
  // no name at all it stays empty and the header begins with the title.
  if (surname.empty() && !by_name.empty()) {
    std::string_view rest = by_name;
    std::string_view last;
    for (std::size_t i = 0; i < rest.size();) {
      std::size_t start = i;
      while (i < rest.size()) {
        // Decodes on a copy of the index, so that i stops on the white space itself and the word
        // ends just before it.
        std::size_t at = i;
        if (storage::is_unicode_white_space(parsel::next_scalar(rest, at))) break;
        i = at;
      }
      if (i > start) last = rest.substr(start, i - start);
      if (i < rest.size()) parsel::next_scalar(rest, i);
    }
    surname = std::string(last);
  }
  // Ends with a separator because the page number field follows it in the header, as in "Doe / THE
  // TITLE / 1". The text is still unescaped here.
  const std::string header_text = (surname.empty() ? std::string() : surname + " / ") + upper_full(safe_title) + " / ";

  // Title page.
  std::string title_page;
  {
    ParagraphFormat top;
    top.line = 240;
    // The tab stop sits at the right edge of the text block, which pushes the word count to the
    // right margin whether or not an author precedes it.
    top.right_tab = 9360;
    std::string runs;
    if (!author.empty()) runs += text_run_xml(author);
    runs += "<w:r><w:tab/><w:t xml:space=\"preserve\">about " + rounded_word_count(converter.word_count()) +
            " words</w:t></w:r>";
    std::vector<std::pair<ParagraphFormat, std::string>> paragraphs;
    paragraphs.emplace_back(top, runs);
    // Contact details appear only beneath an author's name. Blank lines are dropped, and the last
    // line is handled even without a newline at its end.
    if (!author.empty()) {
      const std::string contact = xml_safe_text(parsel::utf8_replace_invalid(metadata.contact));
      std::size_t at = 0;
      for (;;) {
        const std::size_t nl = contact.find('\n', at);
        std::string_view line =
            std::string_view(contact).substr(at, nl == std::string::npos ? std::string::npos : nl - at);
        line = trim_white_space(line);
        if (!line.empty()) {
          ParagraphFormat p;
          p.line = 240;
          paragraphs.emplace_back(p, text_run_xml(line));
        }
        if (nl == std::string::npos) break;
        at = nl + 1;
      }
    }
    ParagraphFormat centred;
    centred.justify = 1;
    centred.line = 480;
    ParagraphFormat title_format = centred;
    title_format.before = 4320;  // three inches down the page
    paragraphs.emplace_back(title_format, text_run_xml(safe_title));
    if (!by_name.empty()) paragraphs.emplace_back(centred, text_run_xml("by " + by_name));
    // Section properties on a paragraph close the section there, so the title page becomes a
    // section of its own. It names no header, and the running header starts with the body. The
    // list is not empty here, since the title paragraph is always added.
    paragraphs.back().first.section_xml = std::string("<w:sectPr>") + kPageSetup + "</w:sectPr>";
    for (const auto& [format, p_runs] : paragraphs) title_page += paragraph_xml(format, p_runs);
  }

  // These two flags decide together whether a part, its content type and its relationship are
  // written. They must agree, or the package would point to a part that is not in it.
  const bool has_footnotes = converter.footnote_count() > 0;
  const bool has_lists = !converter.list_registry().empty();
  // The final section properties must be the last child of the body, so this goes in after the
  // last block. The id rIdHeader has to match the one in document_rels, and page numbers restart
  // at 1 after the title page.
  add_to_body(std::string("<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rIdHeader\"/>") + kPageSetup +
              "<w:pgNumType w:start=\"1\"/></w:sectPr></w:body></w:document>");
  // Read before finish, which pushes out what the compressor still holds; only that remainder is
  // then added to the count.
  const std::uint64_t counted = body_part.compressed_size();
  const DeflatedPiece body = body_part.finish(true);
  converter.count_bytes(body.data.size() - counted);
  Deflater head_part;
  head_part.write(std::string(kXmlDeclaration) + "<w:document" + kMainNamespaces + "><w:body>");
  head_part.write(title_page);
  // Finished with false, unlike the body, because more of the same document part follows: the
  // opening tags and title page come first and the body ends the stream.
  const DeflatedPiece head = head_part.finish(false);

  // The page number is a complex field: begin, the PAGE instruction, separate, a placeholder
  // result of 1, and end. Word replaces the result when it lays out the page.
  std::string header = std::string(kXmlDeclaration) + "<w:hdr" + kMainNamespaces +
                       "><w:p><w:pPr><w:spacing w:before=\"0\" w:after=\"0\" w:line=\"240\" w:lineRule=\"auto\"/>"
                       "<w:jc w:val=\"right\"/></w:pPr><w:r><w:t xml:space=\"preserve\">";
  append_escaped(header, header_text);
  header +=
      "</w:t></w:r><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText xml:space=\"preserve\"> "
      "PAGE </w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>1</w:t></w:r>"
      "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r></w:p></w:hdr>";

  std::string footnotes;
  if (has_footnotes) {
    footnotes = std::string(kXmlDeclaration) + "<w:footnotes" + kMainNamespaces + ">";
    footnotes += converter.footnotes_xml();
    footnotes += "</w:footnotes>";
    // Swapping with an empty string releases the converter's buffer, which clearing would keep, so
    // that the footnotes are not held twice while the package is built.
    std::string().swap(converter.footnotes_xml());
  }
  const std::string numbering = has_lists ? numbering_xml(converter.list_registry()) : std::string();
  const std::string styles = styles_xml();
  // Ids -1 and 0 are the separator notes, listed only when there is a footnotes part to hold them.
  // Compatibility mode 15 keeps Word from opening the file in an older layout mode.
  const std::string settings =
      std::string(kXmlDeclaration) + "<w:settings" + kMainNamespaces + ">" +
      (has_footnotes ? "<w:footnotePr><w:footnote w:id=\"-1\"/><w:footnote w:id=\"0\"/></w:footnotePr>" : "") +
      "<w:compat><w:compatSetting w:name=\"compatibilityMode\" w:uri=\"http://schemas.microsoft.com/office/word\" "
      "w:val=\"15\"/></w:compat></w:settings>";

  // The xml default is only application/xml, so the parts with a type of their own need an
  // override by name. Images need none, as the png default covers them.
  std::string content_types =
      std::string(kXmlDeclaration) +
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
      "<Default Extension=\"png\" ContentType=\"image/png\"/>"
      "<Override PartName=\"/word/document.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
      "<Override PartName=\"/word/styles.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
      "<Override PartName=\"/word/settings.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml\"/>"
      "<Override PartName=\"/word/header1.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml\"/>"
      "<Override PartName=\"/docProps/core.xml\" "
      "ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>"
      "<Override PartName=\"/docProps/app.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.extended-properties+xml\"/>";
  if (has_lists)
    content_types +=
        "<Override PartName=\"/word/numbering.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml\"/>";
  if (has_footnotes)
    content_types +=
        "<Override PartName=\"/word/footnotes.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.footnotes+xml\"/>";
  content_types += "</Types>";

  const std::string rel_base = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
  // Targets are relative to the word folder, while those in package_rels start from the package
  // root.
  std::string document_rels = std::string(kXmlDeclaration) +
                              "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                              "<Relationship Id=\"rIdStyles\" Type=\"" +
                              rel_base +
                              "styles\" Target=\"styles.xml\"/>"
                              "<Relationship Id=\"rIdSettings\" Type=\"" +
                              rel_base +
                              "settings\" Target=\"settings.xml\"/>"
                              "<Relationship Id=\"rIdHeader\" Type=\"" +
                              rel_base + "header\" Target=\"header1.xml\"/>";
  if (has_lists)
    document_rels += "<Relationship Id=\"rIdNumbering\" Type=\"" + rel_base + "numbering\" Target=\"numbering.xml\"/>";
  if (has_footnotes)
    document_rels += "<Relationship Id=\"rIdFootnotes\" Type=\"" + rel_base + "footnotes\" Target=\"footnotes.xml\"/>";
  // The ids come from the converter, so that they match the references in the drawings it wrote
  // into the body.
  for (const MediaPart& media : converter.media())
    document_rels += "<Relationship Id=\"" + media.rel_id + "\" Type=\"" + rel_base + "image\" Target=\"media/" +
                     media.name + "\"/>";
  document_rels += "</Relationships>";

  const std::string package_rels =
      std::string(kXmlDeclaration) +
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" Type=\"" +
      rel_base +
      "officeDocument\" Target=\"word/document.xml\"/>"
      "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/"
      "core-properties\" Target=\"docProps/core.xml\"/>"
      "<Relationship Id=\"rId3\" Type=\"" +
      rel_base +
      "extended-properties\" Target=\"docProps/app.xml\"/>"
      "</Relationships>";
  std::string core =
      std::string(kXmlDeclaration) +
      "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
      "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>";
  // safe_title and author hold characters allowed in XML but are not yet escaped, so markup
  // characters such as & are handled here.
  append_escaped(core, safe_title);
  core += "</dc:title>";
  if (!author.empty()) {
    core += "<dc:creator>";
    append_escaped(core, author);
    core += "</dc:creator>";
  }
  core += "</cp:coreProperties>";
  const std::string app =
      std::string(kXmlDeclaration) +
      "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\">"
      "<Application>Mossquill</Application></Properties>";

  // The document entry has no data of its own; it points to the head and body pieces in reading
  // order, so both must live until write_zip has returned.
  std::vector<ZipEntry> entries = {
      {"[Content_Types].xml", content_types},
      {"_rels/.rels", package_rels},
      {"word/document.xml", {}, false, {&head, &body}},
      {"word/_rels/document.xml.rels", document_rels},
      {"word/styles.xml", styles},
      {"word/settings.xml", settings},
      {"word/header1.xml", header},
  };
  if (has_lists) entries.push_back({"word/numbering.xml", numbering});
  if (has_footnotes) entries.push_back({"word/footnotes.xml", footnotes});
  // The flag is set for images alone, whose PNG data is already compressed.
  for (const MediaPart& media : converter.media()) entries.push_back({"word/media/" + media.name, media.png, true});
  entries.push_back({"docProps/core.xml", core});
  entries.push_back({"docProps/app.xml", app});

  std::string package = write_zip(entries);
  package = add_footnotes_part(package);
  // The running count leaves out the title page piece, the smaller parts and the zip structure, so
  // the finished size is checked as well.
  if (package.size() > kPackageByteLimit) refuse("The Word document exceeds the 128 MiB export limit");
  return package;
}

}  // namespace mq::docx
