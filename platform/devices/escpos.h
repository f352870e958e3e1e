#pragma once
// Receipt printers that speak ESC/POS: the tagged text the screens build turned into the
// printer's bytes, and the bytes sent raw to the printer, either a device or spool file
// (a path) or a network printer's raw port ("tcp:host:port", usually port 9100).
//
//   const std::string bytes = devices::EscPosDeTags("</zera>LOJA\n<ean13>789123456789</ean13>\n</corte_total>");
//   devices::EnviaRaw("tcp:192.168.0.50:9100", bytes);
//
// Tags: "</zera>" resets the printer (ESC @); "<ean13>digits</ean13>" prints an EAN-13
// bar code with its digits below (12 digits, or 13 with the check digit; the printer
// computes a missing one); "</corte_total>" feeds `linhasEntre` lines and cuts fully
// (GS V 0); "<n>…</n>" bold, "<a>…</a>" double height, "<e>…</e>" double width
// (expanded), "<in>…</in>" white on black; "</linha_dupla>" a double rule of `colunas`
// characters. Line breaks are LF. Text is written in code page 1252 (ESC t 16); a character
// the code page lacks prints as "?".
#include <string>

namespace devices {

std::string EscPosDeTags(const std::string& textoUtf8, int linhasEntre = 0, int colunas = 48);

// Throws std::runtime_error with the reason when the destination cannot be reached or
// written to completely.
void EnviaRaw(const std::string& destino, const std::string& bytes, int timeoutMs = 5000);

}  // namespace devices
