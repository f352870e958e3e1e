/*
 * Exports stored fiscal XML of a date range to a folder tree, packs the tree into a zip and sends
 * the zip to an FTP server. NomesExportacao fixes the names that the other steps share;
 * ExportaDocumentosFiscais reads the database and passes each row to Gravador, which writes the
 * XML and asks the caller's printer for a PDF; CompactaDocumentosFiscais and EnviaNuvem then work
 * on files only. A failed XML write stops the export, while a failed print is only recorded in the
 * result. Both the zip and the upload are made under a temporary name and renamed once complete.
 */
#include "fiscal/config/DFeExportar.h"

#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <libxml/tree.h>

#include "fiscal/config/CanceladaFiscal.h"
#include "fiscal/config/XmlFiscal.h"
#include "fiscal/xml/DocumentoXml.h"
#include "platform/db/db.h"
#include "platform/net/ftp.h"
#include "platform/os/paths.h"

namespace fs = std::filesystem;

namespace configfiscal {

namespace {

// Hyphens keep the date usable in file names: day 5 of month 3 starts "05-03-". Day first means
// that names do not sort by date, which is why ArquivosAntigos goes by modification time.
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
  // XML that cannot be read gives an empty identification instead of an error, so the document is
  // still exported, under a name without its key.
  try {
    if (tipo == "NFS-E") {
      ::fiscal::TDocumentoXml doc(xml);
      const auto* e = PrimeiroElemento(doc.Raiz(), "CodigoVerificacao");
      return e ? ::fiscal::TextoAparadoDe(e) : std::string();
    }
    return ChaveDoDocumento(xml);
  } catch (const std::exception&) {
    return {};
  }
}

// Holds references to the printer and the notice list, so it must not outlive them. Its own
// counter and list are copied to the result at the end of the export.
struct Gravador {
  const ImprimePDF& imprime;
  std::vector<std::string>& avisos;
  int documentos = 0;
  std::vector<std::string> semImpressao;
  void operator()(const fs::path& pasta, const std::string& tipo, const std::string& stem, const std::string& xml,
                  bool cancelada) {
    const fs::path base = pasta / os::safeFileName(stem);
    // The extension is appended to the text, not set with replace_extension, which would cut a
    // stem that contains a dot.
    const fs::path arquivo = base.string() + ".xml";
    if (!GravaArquivoFiscal(arquivo, xml)) throw std::runtime_error("Não foi possivel gravar o arquivo " + arquivo.string());
    // Counts XML files written; a print that fails later does not lower it.
    ++documentos;
    // A cancelled CF-e is stored as its cancellation, which has no extract of its own.
    if ((tipo == "NF-E" || tipo == "NFC-E" || (tipo == "CF-E" && !cancelada)) && imprime) {
      const fs::path pdf = base.string() + ".pdf";
      // An older run's file of this name never stands for this print.
      std::error_code ec;
      fs::remove(pdf, ec);
      std::string falha;
      // Printer exceptions stop here, so one bad document does not end the export of the rest.
      try {
        imprime(tipo, xml, cancelada, pdf);
      } catch (const std::exception& e) {
        falha = e.what();
      }
      // Also catches a printer that returns normally but leaves no file.
      if (falha.empty() && !fs::exists(pdf)) falha = "o PDF não foi gravado";
      if (!falha.empty()) semImpressao.push_back(pdf.filename().string() + ": " + falha);
    }
    // A service invoice that cannot be printed is named among the notices; its XML stays.
    if (tipo == "NFS-E" && imprime) {
      const fs::path pdf = base.string() + ".pdf";
      try {
        imprime(tipo, xml, cancelada, pdf);
        // Thrown inside the try so that a missing file reaches the same notice as a printer error.
        if (!fs::exists(pdf)) throw std::runtime_error("Não foi possivel gravar o arquivo " + pdf.string());
      } catch (const std::exception& e) {
        avisos.push_back("Não foi possivel imprimir o PDF de " + base.filename().string() + ": " + e.what());
      }
    }
  }
};

}  // namespace

// Builds every name from the company number and the two dates, so exporting the same period again
// gives the same folder and the same remote file.
NomesDFe NomesExportacao(const fs::path& instalacao, const std::string& cnpj, const rtl::Date& d1, const rtl::Date& d2) {
  NomesDFe n;
  const std::string c = os::safeFileName(cnpj);
  n.proposto = "DFe " + c + " " + dia(d1) + " a " + dia(d2);
  n.assunto = n.proposto;
  n.pasta = instalacao / "Exportacao DFe" / n.proposto;
  n.remoto = "DFe_" + c + "_" + dia(d1) + "_a_" + dia(d2) + ".zip";
  // Drops the four characters of ".zip" and adds "_Old.zip". The name keeps the company prefix and
  // the extension, so a leftover is still counted by ArquivosAntigos.
  n.antigo = n.remoto.substr(0, n.remoto.size() - 4) + "_Old.zip";
  // The zip lies beside the export folder, not in it, so it is not packed into itself.
  n.arquivo = instalacao / "Exportacao DFe" / n.remoto;
  return n;
}

std::string TamanhoMB(std::uintmax_t bytes) {
  char b[32];
  // Decimal megabytes with three places, cut and not rounded: 1234567 bytes give "1.234". The zero
  // padding matters: 5020000 bytes give "5.020", not "5.20".
  std::snprintf(b, sizeof b, "%ju.%03ju", bytes / 1000000, (bytes % 1000000) / 1000);
  return b;
}

ResultadoExportacao ExportaDocumentosFiscais(db::Connection& c, const fs::path& pasta, const TiposDFe& tipos,
                                             const rtl::Date& d1, const rtl::Date& d2, const ImprimePDF& imprime) {
  // All six folders are made whatever kinds were chosen, and the zip keeps them even when empty.
  for (const char* sub : {"Venda/NF-e", "Venda/CF-e", "Venda/NFS-e", "Venda/NFC-e", "Complementar/NF-e", "Compra/NF-e"})
    fs::create_directories(pasta / sub);
  ResultadoExportacao res;
  // Notices go straight into res.avisos through the reference, in the order they arise.
  Gravador grava{imprime, res.avisos};
  const db::Params periodo{{"pD1", d1}, {"pD2", d2}};
  auto comTipo = [&](const std::string& t) {
    db::Params p = periodo;
    p.set("pT", t);
    return p;
  };

  // Sales and counter sales, their cancelled documents with " canc ".
  const std::pair<bool, const char*> vendas[] = {{tipos.vendaNFe, "NF-E"}, {tipos.vendaNFCe, "NFC-E"},
                                                 {tipos.vendaNFSe, "NFS-E"}, {tipos.vendaCFe, "CF-E"}};
  // Two flags, so that sales give one notice for all chosen kinds together, and none when no sales
  // kind was chosen.
  bool algumaVenda = false, houveVenda = false;
  for (const auto& [escolhido, tipo] : vendas) {
    if (!escolhido) continue;
    algumaVenda = true;
    const std::string t = tipo;
    const fs::path destino = pasta / "Venda" / (t == "NF-E" ? "NF-e" : t == "NFC-E" ? "NFC-e" : t == "NFS-E" ? "NFS-e" : "CF-e");
    // Two passes for each kind: live documents first, then those in the cancelled table.
    for (const bool canc : {false, true}) {
      // Only the table name is joined into the text, from two fixed literals; type and dates are
      // bound. NOT IN also drops rows whose DocOrigem is NULL, and BETWEEN includes both end
      // dates. Complementary notes ('CPT') have their own block below.
      const auto r = c.query(std::string("SELECT NumFiscal, ArquivoFiscal FROM ") +
                                 (canc ? "tarquivofiscalcanc" : "tarquivofiscal") +
                                 " WHERE DocFiscal = :pT AND DocOrigem NOT IN ('CPT', 'CAN') AND Data BETWEEN :pD1 AND "
                                 ":pD2 AND ArquivoFiscal IS NOT NULL ORDER BY NumFiscal",
                             comTipo(t));
      for (const auto& l : r) {
        const std::string num = l["NumFiscal"].asString(), xml = l["ArquivoFiscal"].asString();
        // Skipped before houveVenda is set, so a period holding only such rows still gives the "no
        // documents" notice.
        if (t == "CF-E" && num == "000000") continue;
        houveVenda = true;
        // The separator tells the two apart: "NF-E 000123 - " plus the key when live, "NF-E 000123
        // canc " plus the key when cancelled.
        grava(destino, t, t + " " + num + (canc ? " canc " : " - ") + identificacao(t, xml), xml, canc);
      }
    }
  }
  if (algumaVenda && !houveVenda) res.avisos.push_back("Não existe documentos fiscais de venda para estes criterios.");

  if (tipos.complNFe) {
    bool houve = false;
    // The left join supplies Tipo for the file name and keeps a document whose note is no longer
    // in tcompl.
    const auto r = c.query(
        "SELECT a.NumFiscal, a.ArquivoFiscal, n.Tipo FROM tarquivofiscal a LEFT JOIN tcompl n ON n.Documento = "
        "a.DocOrigem AND n.Numero = a.NumOrigem WHERE a.DocOrigem = 'CPT' AND a.DocFiscal = 'NF-E' AND a.Data BETWEEN "
        ":pD1 AND :pD2 AND a.ArquivoFiscal IS NOT NULL ORDER BY a.NumFiscal",
        periodo);
    for (const auto& l : r) {
      houve = true;
      const std::string xml = l["ArquivoFiscal"].asString();
      grava(pasta / "Complementar" / "NF-e", "NF-E",
            "NF-E " + l["Tipo"].asString() + " " + l["NumFiscal"].asString() + " - " + identificacao("NF-E", xml), xml,
            false);
    }
    // No join here: cancelled complementary notes are all named with the fixed word SAIDA.
    const auto k = c.query(
        "SELECT NumFiscal, ArquivoFiscal FROM tarquivofiscalcanc WHERE DocOrigem = 'CPT' AND DocFiscal = 'NF-E' AND "
        "Data BETWEEN :pD1 AND :pD2 AND ArquivoFiscal IS NOT NULL ORDER BY NumFiscal",
        periodo);
    for (const auto& l : k) {
      houve = true;
      const std::string xml = l["ArquivoFiscal"].asString();
      grava(pasta / "Complementar" / "NF-e", "NF-E",
            "NF-E SAIDA " + l["NumFiscal"].asString() + " canc " + identificacao("NF-E", xml), xml, true);
    }
    if (!houve) res.avisos.push_back("Não existe documentos fiscais de nota complementar para estes criterios.");
  }

  if (tipos.compraNFe) {
    // Purchases come from their own table and have no cancelled pass.
    const auto r = c.query(
        "SELECT NumFiscal, ArquivoFiscal FROM tarquivofiscalcom WHERE DocFiscal = 'NF-E' AND Data BETWEEN :pD1 AND :pD2 "
        "AND ArquivoFiscal IS NOT NULL ORDER BY NumFiscal",
        periodo);
    for (const auto& l : r) {
      const std::string xml = l["ArquivoFiscal"].asString();
      grava(pasta / "Compra" / "NF-e", "NF-E", "NF-E " + l["NumFiscal"].asString() + " - " + identificacao("NF-E", xml),
            xml, false);
    }
    if (r.empty()) res.avisos.push_back("Não existe documentos fiscais de compra para estes criterios.");
  }
  res.documentos = grava.documentos;
  res.semImpressao = grava.semImpressao;
  return res;
}

// Packs the folder into a temporary file and renames it at the end, so an archive already at the
// target stays whole until the new one is ready. Throws on failure, after removing the temporary
// file.
void CompactaDocumentosFiscais(const fs::path& arquivo, const fs::path& pasta, bool apaga) {
  if (!fs::is_directory(pasta)) throw std::runtime_error("A pasta " + pasta.string() + " não existe.");
  std::error_code ec;
  fs::create_directories(arquivo.parent_path(), ec);
  const std::string temp = arquivo.string() + ".tmp";
  fs::remove(temp, ec);
  int erro = 0;
  zip_t* z = zip_open(temp.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
  if (!z) throw std::runtime_error("Não foi possivel criar o arquivo " + temp + ".");
  auto falha = [&](const std::string& o_que) {
    // The message is built before zip_discard, because the error text belongs to the archive that
    // the call frees.
    const std::string m = o_que + ": " + zip_strerror(z);
    zip_discard(z);
    fs::remove(temp, ec);
    throw std::runtime_error(m);
  };
  std::vector<fs::path> itens;
  for (const auto& e : fs::recursive_directory_iterator(pasta)) itens.push_back(e.path());
  // Directory order is unspecified; sorting makes the archive order repeatable and puts each
  // folder before its contents.
  std::sort(itens.begin(), itens.end());
  for (const auto& p : itens) {
    // Names inside the zip are relative to the folder and use forward slashes, as the zip format
    // expects.
    const std::string nome = fs::relative(p, pasta).generic_string();
    if (fs::is_directory(p)) {
      if (zip_dir_add(z, nome.c_str(), ZIP_FL_ENC_UTF_8) < 0) falha("Não foi possivel incluir a pasta " + nome);
      continue;
    }
    zip_source_t* s = zip_source_file(z, p.c_str(), 0, -1);
    if (!s) falha("Não foi possivel ler o arquivo " + p.string());
    const zip_int64_t i = zip_file_add(z, nome.c_str(), s, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (i < 0) {
      // The archive owns the source only once zip_file_add succeeds; after a failure it must be
      // freed here, before falha throws.
      zip_source_free(s);
      falha("Não foi possivel incluir o arquivo " + nome);
    }
    zip_set_file_compression(z, static_cast<zip_uint64_t>(i), ZIP_CM_DEFLATE, 0);
  }
  // libzip reads the source files and writes the archive at this point, so the folder must stay
  // intact until it returns. On failure the handle is still valid, which falha relies on.
  if (zip_close(z) != 0) falha("Não foi possivel gravar o arquivo " + temp);
  fs::rename(temp, arquivo, ec);
  if (ec) {
    fs::remove(temp, ec);
    throw std::runtime_error("Não foi possivel gravar o arquivo " + arquivo.string() + ".");
  }
  // Comes last, once the archive has its final name. Errors are ignored: leftover files do not
  // undo a finished zip.
  if (apaga) fs::remove_all(pasta, ec);
}

std::vector<std::string> ArquivosAntigos(const std::vector<ArquivoRemoto>& arquivos, const std::string& cnpj) {
  // The closing underscore keeps companies apart: "DFe_12_" does not match a file that starts with
  // "DFe_123_".
  const std::string prefixo = "DFe_" + os::safeFileName(cnpj) + "_";
  std::vector<ArquivoRemoto> daEmpresa;
  for (const auto& a : arquivos) {
    const bool zip = a.nome.size() > 4 && a.nome.compare(a.nome.size() - 4, 4, ".zip") == 0;
    if (zip && a.nome.rfind(prefixo, 0) == 0) daEmpresa.push_back(a);
  }
  std::sort(daEmpresa.begin(), daEmpresa.end(), [](const ArquivoRemoto& a, const ArquivoRemoto& b) {
    // Oldest first, with the name breaking ties so that the choice is the same on every run.
    return a.modificado != b.modificado ? a.modificado < b.modificado : a.nome < b.nome;
  });
  std::vector<std::string> r;
  // Returns all but the newest kArquivosNuvem files. Adding on the left avoids the unsigned wrap
  // of size minus limit: with a limit of 5, seven files give the two oldest and three files give
  // none.
  for (std::size_t i = 0; i + kArquivosNuvem < daEmpresa.size(); ++i) r.push_back(daEmpresa[i].nome);
  return r;
}

void EnviaNuvem(net::FtpClient& ftp, const std::string& codigo, const fs::path& arquivo, const NomesDFe& nomes,
                const std::string& cnpj, const std::function<void(const std::string&)>& passo) {
  auto diz = [&](const std::string& t) {
    if (passo) passo(t);
  };
  if (!ftp.connected()) ftp.connect();
  // Makes the folder if it is absent, then enters it. Each step is relative to the one before, so
  // the three calls must keep their order, and a connection that is already open must stand at its
  // starting directory.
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
  // The suffix after ".zip" keeps an unfinished upload out of ArquivosAntigos, which accepts only
  // names ending in ".zip".
  const std::string temp = nomes.remoto + ".enviando";
  ftp.upload(arquivo, temp);
  const bool existia = ftp.size(nomes.remoto).has_value();
  // The earlier file is moved aside, not deleted, until the new one has its name, so a failed
  // rename still leaves a copy on the server.
  if (existia) ftp.rename(nomes.remoto, nomes.antigo);
  ftp.rename(temp, nomes.remoto);
  if (existia) ftp.remove(nomes.antigo);
  diz("Envio para a nuvem realizado com sucesso.");
  diz("Listando arquivos de documentos fiscais aguarde...");
  std::vector<ArquivoRemoto> lista;
  for (const auto& n : ftp.list()) {
    const auto m = ftp.modified(n);
    // A file whose time the server does not give is left out of the list, and so is never deleted
    // here.
    if (m) lista.push_back({n, *m});
  }
  diz("Deletando arquivos de documentos fiscais antigo aguarde...");
  // The size is asked again first, so a file gone since the listing is passed over.
  for (const auto& n : ArquivosAntigos(lista, cnpj))
    if (ftp.size(n)) ftp.remove(n);
}

}  // namespace configfiscal
