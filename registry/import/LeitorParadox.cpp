/*
 * Turns a Paradox table into a Tabela by walking its raw records through pxlib. LeParadox opens
 * the file, sets the encoding and the memo file, copies the field list, then cuts every record
 * into fields by their lengths and hands each piece to valor. The kind given by tipo and the text
 * made by valor must agree for each field type. The first pxlib error is kept in a string that
 * ends up in the exception's message.
 */
#include "registry/import/LeitorParadox.h"

// pxlib's header declares its functions without C linkage.
extern "C" {
#include <paradox.h>
}

#include <memory>
#include <stdexcept>

namespace importacao {

namespace {

// pxlib's first error of the run (its default handler prints to stderr and goes on).
void guardaErro(pxdoc_t*, int, const char* msg, void* dados) {
  // Later errors are dropped, since they tend to follow from the first one.
  auto* erro = static_cast<std::string*>(dados);
  if (erro->empty()) *erro = msg ? msg : "";
}

// Cuts trailing blanks and zero bytes; a text of nothing else becomes empty. The explicit length 2
// keeps the zero byte in the set, which a plain literal would lose.
std::string apara(std::string s) {
  const auto fim = s.find_last_not_of(std::string(" \0", 2));
  s.resize(fim == std::string::npos ? 0 : fim + 1);
  return s;
}

// Days since 1 January of year 1 as the calendar date.
std::string dataDeDias(long dias) {
  // Day 1 is 1 January of year 1 itself, serial day 1721426. Day 737133 gives 15 March 2019, so
  // "20190315".
  int a = 0, m = 0, d = 0;
  PX_SdnToGregorian(dias + 1721425, &a, &m, &d);
  return TextoData(rtl::Date{a, m, d});
}

// The field at `dados` of a record. A blank (NULL) field is all zero bytes; a stored zero
// or empty text is not.
std::string valor(pxdoc_t* px, const pxfield_t& f, char* dados) {
  const int n = f.px_flen;
  bool branco = true;
  for (int i = 0; i < n; ++i) branco = branco && dados[i] == 0;
  if (branco) return {};
  // Copies the text pxlib allocated and gives the buffer back through the document's own free; a
  // null pointer gives empty text.
  const auto livre = [&](char* texto) {
    std::string v = texto ? texto : "";
    if (texto) px->free(px, texto);
    return v;
  };
  switch (f.px_ftype) {
    case pxfAlpha: {
      char* v = nullptr;
      return PX_get_data_alpha(px, dados, n, &v) > 0 ? apara(livre(v)) : livre(v);
    }
    case pxfMemoBLOb:
    case pxfFmtMemoBLOb: {
      char* v = nullptr;
      int mod = 0, tam = 0;
      // The memo's text is taken by its length tam, not up to a zero byte.
      if (PX_get_data_blob(px, dados, n, &mod, &tam, &v) <= 0 || !v) return {};
      std::string texto(v, static_cast<std::size_t>(tam));
      px->free(px, v);
      return apara(texto);
    }
    case pxfBCD: {
      char* v = nullptr;
      return PX_get_data_bcd(px, reinterpret_cast<unsigned char*>(dados), f.px_fdc, &v) > 0 ? livre(v) : livre(v);
    }
    case pxfDate: {
      long d = 0;
      return PX_get_data_long(px, dados, n, &d) > 0 ? dataDeDias(d) : "";
    }
    case pxfTimestamp: {
      double d = 0;
      // The value is in milliseconds: 63688334400000 / 86400000 = 737133.5, and the cast drops the
      // half day, leaving day 737133.
      return PX_get_data_double(px, dados, n, &d) > 0 ? dataDeDias(static_cast<long>(d / 86400000.0)) : "";
    }
    case pxfShort: {
      short v = 0;
      return PX_get_data_short(px, dados, n, &v) > 0 ? std::to_string(v) : "";
    }
    case pxfLong:
    case pxfAutoInc: {
      long v = 0;
      return PX_get_data_long(px, dados, n, &v) > 0 ? std::to_string(v) : "";
    }
    case pxfCurrency:
    case pxfNumber: {
      double v = 0;
      return PX_get_data_double(px, dados, n, &v) > 0 ? TextoNumero(v) : "";
    }
    case pxfLogical: {
      char v = 0;
      // A logical has three outcomes: "T", "F" and, for a blank field, the empty text returned
      // above.
      return PX_get_data_byte(px, dados, n, &v) > 0 ? (v ? "T" : "F") : "";
    }
    default:
      return {};  // times and binary fields (graphics, OLE, bytes) carry nothing an import reads
  }
}

char tipo(char px) {
  switch (px) {
    case pxfDate:
    case pxfTimestamp:
      return 'D';
    case pxfShort:
    case pxfLong:
    case pxfAutoInc:
    case pxfCurrency:
    case pxfNumber:
    case pxfBCD:
      return 'N';
    case pxfLogical:
      return 'L';
    default:
      return 'C';
  }
}

}  // namespace

Tabela LeParadox(const std::filesystem::path& arquivo) {
  std::string erro;
  // The handler writes into erro, so erro is declared first and outlives the document. PX_delete
  // runs on every way out, exceptions included.
  std::unique_ptr<pxdoc_t, void (*)(pxdoc_t*)> px(PX_new3(guardaErro, nullptr, nullptr, nullptr, &erro), PX_delete);
  if (!px) throw std::runtime_error("Não foi possível ler tabelas Paradox.");
  const auto falha = [&](const char* oque) {
    return std::runtime_error("O arquivo " + arquivo.string() + " " + oque + (erro.empty() ? "." : ": " + erro + "."));
  };
  if (PX_open_file(px.get(), arquivo.c_str()) < 0) throw falha("não é uma tabela Paradox válida");
  PX_set_targetencoding(px.get(), "UTF-8");
  auto blob = arquivo;
  blob.replace_extension(".mb");
  // On a file system that tells case apart the memo file may carry either extension; with neither
  // present the table is read without one.
  if (!std::filesystem::exists(blob)) blob.replace_extension(".MB");
  if (std::filesystem::exists(blob)) PX_set_blob_file(px.get(), blob.c_str());

  Tabela t;
  const int nCampos = PX_get_num_fields(px.get());
  const pxfield_t* campos = PX_get_fields(px.get());
  for (int i = 0; i < nCampos; ++i)
    t.campos.push_back({campos[i].px_fname ? campos[i].px_fname : "", tipo(campos[i].px_ftype), campos[i].px_flen,
                        campos[i].px_fdc});
  const int nRegistros = PX_get_num_records(px.get());
  // One buffer serves all records; valor copies what it needs before the next record overwrites
  // it.
  std::string dados(static_cast<std::size_t>(PX_get_recordsize(px.get())), '\0');
  for (int r = 0; r < nRegistros; ++r) {
    if (!PX_get_record(px.get(), r, dados.data())) {
      PX_close(px.get());
      // Records count from 0 in pxlib and from 1 in the message.
      throw falha(("tem o registro " + std::to_string(r + 1) + " ilegível").c_str());
    }
    std::vector<std::string> linha;
    int pos = 0;
    for (int i = 0; i < nCampos; ++i) {
      linha.push_back(valor(px.get(), campos[i], dados.data() + pos));
      // Fields lie one after another without gaps: lengths 4, 20 and 8 start at 0, 4 and 24. A
      // skipped field type must still advance pos.
      pos += campos[i].px_flen;
    }
    t.registros.push_back(std::move(linha));
  }
  PX_close(px.get());
  return t;
}

}  // namespace importacao
