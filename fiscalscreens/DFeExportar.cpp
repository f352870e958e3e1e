/*
 * Exports the fiscal documents of a period as XML files with optional PDFs, packs the folder into
 * a ZIP and sends it to an FTP server. NomesExportacao derives the folder, archive and remote
 * names that the later steps work with. ExportaDocumentosFiscais fills the folder from the
 * database, CompactaDocumentosFiscais turns it into the archive, and EnviaNuvem uploads that
 * archive and then deletes the surplus ones chosen by ArquivosAntigos. Each step needs the result
 * of the one before. Within the export, the section and writer helpers share one list of notices
 * with the result.
 */
#include "fiscalscreens/DFeExportar.h"

#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <libxml/tree.h>

#include "fiscalscreens/CanceladaFiscal.h"
#include "fiscal/config/XmlFiscal.h"
#include "fiscal/xml/DocumentoXml.h"
#include "platform/db/db.h"
#include "platform/net/ftp.h"
#include "platform/os/paths.h"
#include "platform/ui/messages.h"

namespace fs = std::filesystem;

namespace configfiscal {

namespace {

// Hyphens because the text goes into file and folder names, where the slashes of dataBR would act
// as separators: 5 March 2024 gives "05-03-2024".
std::string dia(const rtl::Date& d) {
  char b[16];
  std::snprintf(b, sizeof b, "%02d-%02d-%04d", d.day, d.month, d.year);
  return b;
}

std::string digitos(const std::string& s) {
  std::string r;
  for (char ch : s)
    if (ch >= '0' && ch <= '9') r += ch;
  return r;
}

// The key of a stored document, or the verification code of a service invoice.
std::string identificacao(const std::string& tipo, const std::string& xml) {
  try {
    if (tipo == "NFS-E") {
      ::fiscal::TDocumentoXml doc(xml);
      const auto* e = PrimeiroElemento(doc.Raiz(), "CodigoVerificacao");
      return e ? ::fiscal::TextoAparadoDe(e) : std::string();
    }
    return ChaveDoDocumento(xml);
  } catch (const std::exception&) {
    // An XML that cannot be read only loses its identification: the name ends after its separator
    // and the document is still exported.
    return {};
  }
}

// Writes one document and keeps the tally of the whole run. It holds references to the caller's
// print function and notices, so it must not outlive them. A failed XML throws and ends the
// export, while a failed print is only recorded.
struct Gravador {
  const ImprimePDF& imprime;
  std::vector<std::string>& avisos;
  int documentos = 0;
  std::vector<std::string> semImpressao;
  // `doc.xml` is written as the XML file; `doc.pdf` is filled here from the same name.
  void operator()(const fs::path& pasta, const std::string& stem, DocumentoImpresso doc) {
    // The stem carries text from the database, so it is made fit for a file name before it joins
    // the path.
    const fs::path base = pasta / os::safeFileName(stem);
    // The extension is appended as text because replace_extension would cut the name at its last
    // dot, if it holds one.
    const fs::path arquivo = base.string() + ".xml";
    if (!GravaArquivoFiscal(arquivo, doc.xml))
      throw std::runtime_error("Não foi possivel gravar o arquivo " + arquivo.string());
    // Counted before printing, so the total is of XML files written, with or without a PDF.
    ++documentos;
    // An empty print function means an export of XML only.
    if (!imprime) return;
    doc.pdf = base.string() + ".pdf";
    // An older run's file of this name never stands for this print.
    std::error_code ec;
    fs::remove(doc.pdf, ec);
    std::string falha;
    try {
      imprime(doc);
      // Catches a print that returns normally but leaves no file. The check can be relied on
      // because an older PDF of this name was removed just before.
      if (!fs::exists(doc.pdf)) throw std::runtime_error("Não foi possivel gravar o arquivo " + doc.pdf.string());
    } catch (const std::exception& e) {
      falha = e.what();
    }
    if (falha.empty()) return;
    // A service invoice that cannot be printed is named among the notices; any other
    // document among those exported without a print. Its XML stays either way.
    if (doc.tipo == "NFS-E")
      avisos.push_back("Não foi possivel imprimir o PDF de " + base.filename().string() + ": " + falha);
    else
      semImpressao.push_back(doc.pdf.filename().string() + ": " + falha);
  }
};

std::string dataBR(const rtl::Date& d) {
  char b[16];
  std::snprintf(b, sizeof b, "%02d/%02d/%04d", d.day, d.month, d.year);
  return b;
}

// One section of the export: its selection under its message, the notice when it finds
// nothing, otherwise its rows under the exporting message with the bar one step a row.
struct Secao {
  ui::WaitScreen& espera;
  std::vector<std::string>& avisos;
  template <typename Linha>
  void operator()(const std::string& selecionando, const std::function<db::Result()>& seleciona,
                  const std::string& nenhum, const std::string& exportando, const Linha& linha) {
    espera.setMessage(selecionando);
    // The query runs only now, after its message is on the screen.
    const db::Result r = seleciona();
    if (r.empty()) {
      avisos.push_back(nenhum);
      return;
    }
    espera.setMessage(exportando);
    const int total = static_cast<int>(r.size());
    espera.setProgress(0, total);
    for (int i = 0; i < total; ++i) {
      linha(r[static_cast<std::size_t>(i)]);
      espera.setProgress(i + 1, total);
    }
  }
};

}  // namespace

// With C for the cleaned CNPJ and January 2024, the folder is "DFe C 01-01-2024 a 31-01-2024" and
// the remote file "DFe_C_01-01-2024_a_31-01-2024.zip". ArquivosAntigos recognises the company's
// archives by the "DFe_C_" start, so the two must change together.
NomesDFe NomesExportacao(const fs::path& instalacao, const std::string& cnpj, const rtl::Date& d1, const rtl::Date& d2) {
  NomesDFe n;
  const std::string c = os::safeFileName(cnpj);
  n.proposto = "DFe " + c + " " + dia(d1) + " a " + dia(d2);
  n.assunto = n.proposto;
  n.pasta = instalacao / "Exportacao DFe" / n.proposto;
  n.remoto = "DFe_" + c + "_" + dia(d1) + "_a_" + dia(d2) + ".zip";
  // Drops the four characters of ".zip" and puts "_Old.zip" in their place.
  n.antigo = n.remoto.substr(0, n.remoto.size() - 4) + "_Old.zip";
  n.arquivo = instalacao / "Exportacao DFe" / n.remoto;
  return n;
}

// Decimal megabytes with three places, cut and not rounded: 12345678 bytes give 12 and 345678 /
// 1000 = 345, so "12.345". Anything under 1000 bytes shows as "0.000".
std::string TamanhoMB(std::uintmax_t bytes) {
  char b[32];
  std::snprintf(b, sizeof b, "%ju.%03ju", bytes / 1000000, (bytes % 1000000) / 1000);
  return b;
}

ResultadoExportacao ExportaDocumentosFiscais(db::Connection& c, const fs::path& pasta, const TiposDFe& tipos,
                                             const rtl::Date& d1, const rtl::Date& d2, const ImprimePDF& imprime) {
  const auto espera = ui::openWait("Analisando criterios de seleção aguarde...");
  // The whole tree is made whatever types were chosen. The names must match the destinations used
  // below, since the writer does not create folders itself.
  for (const char* sub : {"Venda/NF-e", "Venda/CF-e", "Venda/NFS-e", "Venda/NFC-e", "Complementar/NF-e", "Compra/NF-e"})
    fs::create_directories(pasta / sub);
  ResultadoExportacao res;
  Gravador grava{imprime, res.avisos};
  Secao secao{*espera, res.avisos};
  // Both days are included, as BETWEEN takes its limits in. Every query below uses these two
  // parameter names.
  const db::Params periodo{{"pD1", d1}, {"pD2", d2}};
  // Returns the query still to be run, so that Secao can set its message first. The SQL text is
  // copied into the inner function because the argument is gone by the time it runs; the
  // connection and the period outlive it and are held by reference.
  const auto consulta = [&](const std::string& sql) { return [&c, &periodo, sql] { return c.query(sql, periodo); }; };

  // Sales and counter sales; their cancelled documents named with " canc ".
  if (tipos.vendaNFe || tipos.vendaNFCe || tipos.vendaCFe || tipos.vendaNFSe) {
    const auto venda = [&](const db::Row& l, bool canc) {
      const std::string t = l["DocFiscal"].asString(), num = l["NumFiscal"].asString();
      DocumentoImpresso d{t, l["ArquivoFiscal"].asString(), canc};
      // The queries bring every sale type of the period, so the choice of types is applied here,
      // row by row. A row that matches none is skipped without being written or counted; a CF-e
      // numbered "000000" is among these.
      const char* sub = nullptr;
      if (t == "NF-E" && tipos.vendaNFe) sub = "NF-e";
      else if (t == "NFC-E" && tipos.vendaNFCe) sub = "NFC-e";
      else if (t == "CF-E" && tipos.vendaCFe && num != "000000") sub = "CF-e";
      else if (t == "NFS-E" && tipos.vendaNFSe) sub = "NFS-e";
      if (!sub) return;
      // A cancelled CF-e's row holds its cancellation; the receipt as issued is kept under
      // "CAN" and the row's number. The receipt is the XML exported, the cancellation's
      // extract its print.
      if (canc && t == "CF-E") {
        // Without a kept receipt the row's own XML is exported as it stands.
        if (auto emitido = CFeDaCancelada(c, l["Controle"].asInt())) {
          // The cancellation must be moved aside before the receipt takes its place.
          d.xmlCancelamento = d.xml;
          d.xml = *emitido;
        }
      }
      // The identification is read after the exchange above, so a cancelled CF-e with a kept
      // receipt is named by the receipt's own key.
      grava(pasta / "Venda" / sub, t + " " + num + (canc ? " canc " : " - ") + identificacao(t, d.xml), d);
    };
    secao("Selecionando arquivos fiscais de venda aguarde...",
          consulta("SELECT Controle, Data, DocFiscal, NumFiscal, ArquivoFiscal FROM tarquivofiscal WHERE DocOrigem IN "
                   "('NC', 'BC') AND Data BETWEEN :pD1 AND :pD2 AND ArquivoFiscal IS NOT NULL ORDER BY Data, Controle"),
          "Não existe documentos fiscais de venda para estes criterios.",
          "Exportando arquivos fiscais de venda aguarde...", [&](const db::Row& l) {
            espera->setDetail("Documento: " + l["DocFiscal"].asString() + " Numero: " + l["NumFiscal"].asString() +
                              " Data emissão: " + dataBR(l["Data"].asDate()));
            venda(l, false);
          });
    secao("Selecionando arquivos fiscais de venda cancelada aguarde...",
          consulta("SELECT Controle, Data, DocFiscal, NumFiscal, ArquivoFiscal FROM tarquivofiscalcanc WHERE DocOrigem "
                   "IN ('NC', 'BC') AND Data BETWEEN :pD1 AND :pD2 AND ArquivoFiscal IS NOT NULL ORDER BY Data, "
                   "Controle"),
          "Não existe documentos fiscais de venda cancelada para estes criterios.",
          "Exportando arquivos fiscais de venda cancelada aguarde...", [&](const db::Row& l) { venda(l, true); });
  }

  // Complementary notes: an outgoing one ("SAIDA") printed with the company's logo, any
  // other without; a cancelled one always named and printed as outgoing.
  if (tipos.complNFe) {
    const fs::path destino = pasta / "Complementar" / "NF-e";
    // The LEFT JOIN keeps a stored document whose tcompl row is missing; an inner join would drop
    // it from the export.
    secao("Selecionando arquivos fiscais de nota complementar aguarde...",
          consulta("SELECT a.Data, a.DocFiscal, a.NumFiscal, a.ArquivoFiscal, n.Tipo FROM tarquivofiscal a LEFT JOIN "
                   "tcompl n ON n.Documento = a.DocOrigem AND n.Numero = a.NumOrigem WHERE a.DocOrigem = 'CPT' AND "
                   "a.Data BETWEEN :pD1 AND :pD2 AND a.ArquivoFiscal IS NOT NULL ORDER BY a.Data, a.Controle"),
          "Não existe documentos fiscais de nota complementar para estes criterios.",
          "Exportando arquivos fiscais de nota complementar aguarde...", [&](const db::Row& l) {
            if (l["DocFiscal"].asString() != "NF-E") return;
            const std::string tipo = l["Tipo"].asString();
            // The last value asks for the company's logo, the one before it marks a cancelled
            // document.
            DocumentoImpresso d{"NF-E", l["ArquivoFiscal"].asString(), false, tipo == "SAIDA"};
            grava(destino, "NF-E " + tipo + " " + l["NumFiscal"].asString() + " - " + identificacao("NF-E", d.xml), d);
          });
    secao("Selecionando arquivos fiscais de nota complementar cancelada aguarde...",
          consulta("SELECT Data, DocFiscal, NumFiscal, ArquivoFiscal FROM tarquivofiscalcanc WHERE DocOrigem = 'CPT' "
                   "AND Data BETWEEN :pD1 AND :pD2 AND ArquivoFiscal IS NOT NULL ORDER BY Data, Controle"),
          "Não existe documentos fiscais de nota complementar cancelada para estes criterios.",
          "Exportando arquivos fiscais de nota complementar cancelada aguarde...", [&](const db::Row& l) {
            if (l["DocFiscal"].asString() != "NF-E") return;
            DocumentoImpresso d{"NF-E", l["ArquivoFiscal"].asString(), true};
            grava(destino, "NF-E SAIDA " + l["NumFiscal"].asString() + " canc " + identificacao("NF-E", d.xml), d);
          });
  }

  // Purchases, whatever their origin, printed without the company's logo.
  if (tipos.compraNFe)
    secao("Selecionando arquivos fiscais de compra aguarde...",
          consulta("SELECT Data, DocFiscal, NumFiscal, ArquivoFiscal FROM tarquivofiscalcom WHERE Data BETWEEN :pD1 AND "
                   ":pD2 AND ArquivoFiscal IS NOT NULL ORDER BY Data, Controle"),
          "Não existe documentos fiscais de compra para estes criterios.",
          "Exportando arquivos fiscais de compra aguarde...", [&](const db::Row& l) {
            if (l["DocFiscal"].asString() != "NF-E") return;
            DocumentoImpresso d{"NF-E", l["ArquivoFiscal"].asString(), false, false};
            grava(pasta / "Compra" / "NF-e", "NF-E " + l["NumFiscal"].asString() + " - " + identificacao("NF-E", d.xml),
                  d);
          });
  // The notices are already in the result, which both helpers wrote to by reference; only the
  // count and the unprinted documents remain to be copied.
  res.documentos = grava.documentos;
  res.semImpressao = grava.semImpressao;
  return res;
}

void CompactaDocumentosFiscais(const fs::path& arquivo, const fs::path& pasta, bool apaga) {
  if (!fs::is_directory(pasta)) throw std::runtime_error("A pasta " + pasta.string() + " não existe.");
  std::error_code ec;
  fs::create_directories(arquivo.parent_path(), ec);
  // The archive is built under a temporary name and renamed at the end, so an earlier one stays
  // whole until the new one is complete.
  const std::string temp = arquivo.string() + ".tmp";
  fs::remove(temp, ec);
  int erro = 0;
  zip_t* z = zip_open(temp.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
  if (!z) throw std::runtime_error("Não foi possivel criar o arquivo " + temp + ".");
  // The message is taken before zip_discard, which frees the handle it is read from. This function
  // never returns, so the code after a call to it can count on success.
  auto falha = [&](const std::string& o_que) {
    const std::string m = o_que + ": " + zip_strerror(z);
    zip_discard(z);
    fs::remove(temp, ec);
    throw std::runtime_error(m);
  };
  std::vector<fs::path> itens;
  for (const auto& e : fs::recursive_directory_iterator(pasta)) itens.push_back(e.path());
  // Directory iteration has no defined order. Sorting makes the archive's order repeatable and
  // puts a folder ahead of its contents, as "Venda" before "Venda/NF-e".
  std::sort(itens.begin(), itens.end());
  for (const auto& p : itens) {
    // Relative to the packed folder and with forward slashes, as ZIP entries need:
    // "Venda/NF-e/name.xml".
    const std::string nome = fs::relative(p, pasta).generic_string();
    if (fs::is_directory(p)) {
      // Folders get entries of their own, so an empty one still appears in the archive.
      if (zip_dir_add(z, nome.c_str(), ZIP_FL_ENC_UTF_8) < 0) falha("Não foi possivel incluir a pasta " + nome);
      continue;
    }
    // A length of -1 takes the file to its end. libzip reads the data only at zip_close, so the
    // files must stay in place until then.
    zip_source_t* s = zip_source_file(z, p.c_str(), 0, -1);
    if (!s) falha("Não foi possivel ler o arquivo " + p.string());
    const zip_int64_t i = zip_file_add(z, nome.c_str(), s, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (i < 0) {
      // Once added, the source belongs to the archive; when adding fails it is still ours and must
      // be freed here.
      zip_source_free(s);
      falha("Não foi possivel incluir o arquivo " + nome);
    }
    zip_set_file_compression(z, static_cast<zip_uint64_t>(i), ZIP_CM_DEFLATE, 0);
  }
  // The real reading and compressing happens here, so a file that cannot be read may fail only
  // now. On failure the handle stays valid, which lets falha read its message and discard it.
  if (zip_close(z) != 0) falha("Não foi possivel gravar o arquivo " + temp);
  fs::rename(temp, arquivo, ec);
  if (ec) {
    fs::remove(temp, ec);
    throw std::runtime_error("Não foi possivel gravar o arquivo " + arquivo.string() + ".");
  }
  // Reached only after the archive has its final name, so the exported files are never deleted
  // without one. A failure to delete is ignored.
  if (apaga) fs::remove_all(pasta, ec);
}

std::vector<std::string> ArquivosAntigos(const std::vector<ArquivoRemoto>& arquivos, const std::string& cnpj) {
  // The closing underscore keeps out a company whose cleaned number merely begins with this one.
  const std::string prefixo = "DFe_" + os::safeFileName(cnpj) + "_";
  std::vector<ArquivoRemoto> daEmpresa;
  for (const auto& a : arquivos) {
    // The length is tested first, since a name shorter than four characters would make the start
    // position wrap around.
    const bool zip = a.nome.size() > 4 && a.nome.compare(a.nome.size() - 4, 4, ".zip") == 0;
    if (zip && a.nome.rfind(prefixo, 0) == 0) daEmpresa.push_back(a);
  }
  // Oldest first, with the name deciding between equal times so that the choice is the same on
  // every run.
  std::sort(daEmpresa.begin(), daEmpresa.end(), [](const ArquivoRemoto& a, const ArquivoRemoto& b) {
    return a.modificado != b.modificado ? a.modificado < b.modificado : a.nome < b.nome;
  });
  std::vector<std::string> r;
  // Lists all but the newest kArquivosNuvem: with a limit of 3 and 5 files, i takes 0 and 1. The
  // limit is added to i because subtracting it from the unsigned size would wrap when there are
  // fewer files than that.
  for (std::size_t i = 0; i + kArquivosNuvem < daEmpresa.size(); ++i) r.push_back(daEmpresa[i].nome);
  return r;
}

void EnviaNuvem(net::FtpClient& ftp, const std::string& codigo, const fs::path& arquivo, const NomesDFe& nomes,
                const std::string& cnpj, const std::function<void(const std::string&)>& passo) {
  auto diz = [&](const std::string& t) {
    if (passo) passo(t);
  };
  // The folders below are entered relative to the current directory, so a client that is already
  // connected must still be where "cli" belongs.
  if (!ftp.connected()) ftp.connect();
  // Creates the folder only when the listing lacks it, then enters it, so a first upload for a
  // company builds its own path.
  auto entra = [&ftp](const std::string& pasta) {
    const auto l = ftp.list();
    if (std::find(l.begin(), l.end(), pasta) == l.end()) ftp.makeDir(pasta);
    ftp.changeDir(pasta);
  };
  diz("Verificando diretorio no servidor aguarde...");
  entra("cli");
  entra(os::safeFileName(codigo));
  entra("DFe");
  diz("Enviando arquivo de documentos fiscais para a nuvem aguarde...");
  // An interrupted upload leaves only this name behind and the previous archive untouched. As it
  // does not end in ".zip", ArquivosAntigos never counts it.
  const std::string temp = nomes.remoto + ".enviando";
  ftp.upload(arquivo, temp);
  const bool existia = ftp.size(nomes.remoto).has_value();
  // The order matters: the earlier archive steps aside, the new one takes the name, and only then
  // is the earlier one removed. If the second rename fails, the earlier archive still exists under
  // its "_Old" name.
  if (existia) ftp.rename(nomes.remoto, nomes.antigo);
  ftp.rename(temp, nomes.remoto);
  if (existia) ftp.remove(nomes.antigo);
  diz("Envio para a nuvem realizado com sucesso.");
  diz("Listando arquivos de documentos fiscais aguarde...");
  std::vector<ArquivoRemoto> lista;
  for (const auto& n : ftp.list()) {
    // A file whose time the server does not give is left out of the list, and so is never chosen
    // for deletion.
    const auto m = ftp.modified(n);
    if (m) lista.push_back({n, *m});
  }
  diz("Deletando arquivos de documentos fiscais antigo aguarde...");
  // Runs after the upload, so the new archive counts among those kept. The size is asked first to
  // pass over a file that has gone since the listing.
  for (const auto& n : ArquivosAntigos(lista, cnpj))
    if (ftp.size(n)) ftp.remove(n);
}

}  // namespace configfiscal
