// Keeps every library non-empty while its folder is being filled.
namespace zrn_detail { int empty_translation_unit = 0; }
