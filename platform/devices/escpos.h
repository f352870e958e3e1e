#pragma once
// Receipt printers that speak ESC/POS: the tagged text the screens build turned into the
// printer's bytes, and the bytes sent raw to the printer, either a device or spool file
// (a path), a network printer's raw port ("tcp:host:port", usually port 9100) or a raw
// queue of the print system ("RAW:queue", one job, platform/devices/fila_impressao.h).
//
//   const std::string bytes = devices::EscPosDeTags("</zera>LOJA\n<ean13>789123456789</ean13>\n</corte_total>");
//   devices::EnviaRaw("tcp:192.168.0.50:9100", bytes);
//
// Tags: "</zera>" resets the printer (ESC @); "<ean13>digits</ean13>" prints an EAN-13
// bar code with its digits below (12 digits, or 13 with the check digit; the printer
// computes a missing one); "</corte_total>" feeds `linhasEntre` lines and cuts fully
// (GS V 0); "<n>…</n>" bold, "<e>…</e>" double width and height, "<a>…</a>" centred,
// "<in>…</in>" white on black; "</linha_dupla>" a line of "=" across `colunas`. Line breaks
// are LF. Text is written in code page 1252 (ESC t 16); a character the code page lacks
// prints as "?".
//
// With `OpcoesEscPos` the code page is chosen (the text converted to it, and "</zera>"
// selecting it; UTF-8 text is sent as it is; none selects nothing and sends Latin-1
// bytes), and more tags are read: "</ce>" centres what follows, "</pular_linhas>" feeds
// `linhasEntre` lines, "</corte>" cuts partially (GS V 1), "</lf>" a line feed,
// "</linha_simples>" a line of "-", "<qrcode_largura>n</qrcode_largura>" the QR module
// width in dots (1 to 16), "<qrcode>data</qrcode>" a QR code (model 2, error level
// `qrNivelErro` 0 to 3, the data as UTF-8), "<c>…</c>" condensed (font B), "<s>…</s>"
// underlined, "<i>…</i>" italic (ESC 4 / ESC 5, where the printer has it). Tags are read
// without regard to letter case.
//
// Also read with `OpcoesEscPos`: "</ae>" aligns left (ESC a 0), "</fn>" back to the normal
// font (ESC ! 0, GS ! 0), "</reset>" resets (ESC @), "</logo>" prints the first logo stored
// in the printer (FS p 1 0), "<code128c>digits</code128c>" a Code 128 of subset C (an even
// count of digits; otherwise subset B), "<code128>text</code128>" a Code 128 of subset B,
// "<qrcode_error>n</qrcode_error>" the QR error level (0 to 3) for the QR codes after it,
// "<qrcode_tipo>n</qrcode_tipo>" read and ignored (model 2 is always printed); "<mp>" enters
// page mode (ESC L), "<mp_regiao>left,top,height,width,direction</mp_regiao>" (dots;
// direction 0 to 3) sets the region the following text and images print into (ESC T,
// ESC W), and "</mp>" prints the regions side by side and returns to standard mode (FF).
#include <string>

namespace devices {

enum class PaginaCodigo { pcNone, pc437, pc850, pc852, pc860, pcUTF8, pc1252 };

struct OpcoesEscPos {
  int linhasEntre = 0;
  int colunas = 48;
  PaginaCodigo pagina = PaginaCodigo::pc1252;
  int qrLargura = 4;
  int qrNivelErro = 0;
};

std::string EscPosDeTags(const std::string& textoUtf8, int linhasEntre = 0, int colunas = 48);
std::string EscPosDeTags(const std::string& textoUtf8, const OpcoesEscPos& opcoes);

// A line of fields separated by ":" spread over `colunas`: the blanks that the fields
// leave are shared between them (the last gaps take the rest), tags not counted. Fields
// wider than the line are joined by one blank.
std::string EspalhaColunas(const std::string& campos, int colunas);

// Throws std::runtime_error with the reason when the destination cannot be reached or
// written to completely.
void EnviaRaw(const std::string& destino, const std::string& bytes, int timeoutMs = 5000);

}  // namespace devices
