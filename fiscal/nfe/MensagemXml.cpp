/*
 * Builds escaped XML elements, reads typed fields out of the tag reader's current group and
 * formats date-times for logs and messages, all as functions without state of their own.
 */
#include "fiscal/nfe/MensagemXml.h"

#include <cstdio>

#include "fiscal/base/fscAuxiliar.h"
#include "fiscal/base/fscUtil.h"
#include "fiscal/util/TextoFiscal.h"
#include "fiscal/nfe/fscProcNFe.h"
#include "fiscal/xml/Variant.h"

namespace fiscal {

std::string Elemento(std::string_view tag, std::string_view valor) {
  std::string r;
  // The 5 covers the marks around the two tags: "<", ">", "</" and ">". Escaping can lengthen the
  // value past this, and the string then grows by itself.
  r.reserve(tag.size() * 2 + valor.size() + 5);
  r += '<';
  r += tag;
  r += '>';
  r += EscaparTextoXML(valor);
  r += "</";
  r += tag;
  r += '>';
  return r;
}

std::string ElementoOpcional(std::string_view tag, std::string_view valor) {
  return valor.empty() ? std::string() : Elemento(tag, valor);
}

std::string CampoTexto(TLeitor& l, std::string_view tag) { return LerTexto(l.rCampo(tcStr, tag)); }

int CampoInteiro(TLeitor& l, std::string_view tag) {
  return static_cast<int>(LerInteiroCampo(l.rCampo(tcInt, tag)));
}

std::int64_t CampoInteiro64(TLeitor& l, std::string_view tag) { return LerInteiroCampo(l.rCampo(tcInt64, tag)); }

rtl::DateTime CampoDataHora(TLeitor& l, std::string_view tag) { return l.rCampoDataHora(tag).dataHora; }

std::string DataHoraTexto(const rtl::DateTime& d) {
  if (d.date.year == 0) return "";
  char buf[24];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", d.date.day, d.date.month, d.date.year, d.time.hour,
                d.time.minute, d.time.second);
  return buf;
}

// Unlike DataHoraTexto, a zero date-time is not turned into an empty text but written with its
// zeros, and `fuso` is appended as given.
std::string DataHoraXml(const rtl::DateTime& d, std::string_view fuso) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", d.date.year, d.date.month, d.date.day, d.time.hour,
                d.time.minute, d.time.second);
  return std::string(buf) + std::string(fuso);
}

}  // namespace fiscal
