// The service invoices of a fiscal export: a note issued at the loopback ABRASF v2
// municipality and stored, and one in the cancelled archive, each written as its XML with
// its DANFSe PDF beside it (the cancelled one stamped), packed into the archive and read
// back from it as text; a stored note that cannot be read is named among the notices and
// the export goes on.
#include <zip.h>

#include <filesystem>
#include <set>

#include "NFSeBase.h"
#include "fiscalscreens/DFeExportar.h"
#include "fiscalscreens/FDFeExportar.h"
#include "platform/testing/testing.h"

namespace {

using namespace configfiscal;
namespace fs = std::filesystem;

// The entries of the archive, and the bytes of one of them.
std::set<std::string> entradas(const fs::path& arquivo) {
  int erro = 0;
  zip_t* z = zip_open(arquivo.c_str(), ZIP_RDONLY, &erro);
  std::set<std::string> r;
  if (!z) return r;
  for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) r.insert(zip_get_name(z, static_cast<zip_uint64_t>(i), 0));
  zip_close(z);
  return r;
}
std::string conteudo(const fs::path& arquivo, const std::string& nome) {
  int erro = 0;
  zip_t* z = zip_open(arquivo.c_str(), ZIP_RDONLY, &erro);
  if (!z) return {};
  std::string r;
  zip_stat_t st;
  if (zip_stat(z, nome.c_str(), 0, &st) == 0)
    if (zip_file_t* f = zip_fopen(z, nome.c_str(), 0)) {
      r.resize(st.size);
      if (zip_fread(f, r.data(), st.size) != static_cast<zip_int64_t>(st.size)) r.clear();
      zip_fclose(f);
    }
  zip_close(z);
  return r;
}

// The text pdftotext reads from PDF bytes.
std::string textoDoPDF(const std::string& bytes) {
  testing_support::TempDir d;
  const fs::path pdf = d.path() / "a.pdf", txt = d.path() / "a.txt";
  std::ofstream(pdf, std::ios::binary) << bytes;
  const std::string cmd = "pdftotext -layout '" + pdf.string() + "' '" + txt.string() + "'";
  if (std::system(cmd.c_str()) != 0) return {};
  return testing_support::readFile(txt);
}

class DFeNFSe : public BaseNFSe {};

TEST_F(DFeNFSe, TheArchiveHoldsEachServiceInvoicesXmlAndReadablePdf) {
  const auto emitida = venda({"100.00"}), cancelada = venda({"50.00"});
  ASSERT_EQ(emite(emitida), vendas::fiscal::Resultado::Emitida) << s_.lastText();
  ASSERT_EQ(emite(cancelada), vendas::fiscal::Resultado::Emitida) << s_.lastText();
  // The second note as the cancelled archive keeps it, and a stored row nothing can read.
  c().execute(
      "INSERT INTO tarquivofiscalcanc (DocOrigem, NumOrigem, DocFiscal, NumFiscal, ArquivoFiscal, Justificativa, Data) "
      "SELECT DocOrigem, NumOrigem, DocFiscal, NumFiscal, ArquivoFiscal, 'Erro de emissao', Data FROM tarquivofiscal "
      "WHERE NumOrigem = :pN",
      {{"pN", cancelada}});
  c().execute("DELETE FROM tarquivofiscal WHERE NumOrigem = :pN", {{"pN", cancelada}});
  c().execute(
      "INSERT INTO tarquivofiscal (DocOrigem, NumOrigem, DocFiscal, NumFiscal, ArquivoFiscal, Data) VALUES ('NC', "
      "'000999', 'NFS-E', '000000777', '<ListaNfse><Nada/></ListaNfse>', '2024-03-05')");
  ASSERT_EQ(campo("SELECT GROUP_CONCAT(NumFiscal ORDER BY NumFiscal) FROM tarquivofiscal WHERE DocFiscal = 'NFS-E' "
                  "AND Data BETWEEN '2024-03-01' AND '2024-03-31'"),
            "000000101,000000777");

  TF_DFeExportar tela(c(), [] { return ContextoDFe{}; });
  tela.instalacao = pasta_;
  testing_support::TempDir saida;
  const fs::path pasta = saida.path() / "DFe", zip = saida.path() / "DFe.zip";
  TiposDFe tipos{false, false, true, false, false, false};
  const auto r = ExportaDocumentosFiscais(c(), pasta, tipos, {2024, 3, 1}, {2024, 3, 31}, tela.imprime);
  EXPECT_EQ(r.documentos, 3);
  ASSERT_EQ(r.avisos.size(), 1u);
  EXPECT_EQ(r.avisos[0].rfind("Não foi possivel imprimir o PDF de NFS-E 000000777", 0), 0u) << r.avisos[0];
  CompactaDocumentosFiscais(zip, pasta, true);

  const std::string normal = "Venda/NFS-e/NFS-E 000000101 - AB12CD", canc = "Venda/NFS-e/NFS-E 000000102 canc AB12CD";
  const auto e = entradas(zip);
  for (const auto& nome : {normal + ".xml", normal + ".pdf", canc + ".xml", canc + ".pdf"}) EXPECT_TRUE(e.count(nome)) << nome;
  // The unreadable note's XML without a print.
  std::vector<std::string> ilegivel;
  for (const auto& nome : e)
    if (nome.rfind("Venda/NFS-e/NFS-E 000000777", 0) == 0) ilegivel.push_back(fs::path(nome).extension().string());
  EXPECT_EQ(ilegivel, std::vector<std::string>{".xml"});

  struct Caso {
    std::string nome, numero;
    bool cancelada;
  };
  for (const Caso& k : {Caso{normal, "101", false}, Caso{canc, "102", true}}) {
    const std::string pdf = conteudo(zip, k.nome + ".pdf");
    ASSERT_EQ(pdf.rfind("%PDF", 0), 0u) << k.nome;
    const std::string texto = textoDoPDF(pdf);
    EXPECT_NE(texto.find(k.numero), std::string::npos) << k.nome << ":\n" << texto;
    EXPECT_NE(texto.find("AUTO PECAS TESTE LTDA"), std::string::npos) << texto;
    EXPECT_NE(texto.find("JOAO DA SILVA"), std::string::npos) << texto;
    EXPECT_EQ(texto.find("NFS-e CANCELADA") != std::string::npos, k.cancelada) << k.nome << ":\n" << texto;
  }
}

}  // namespace
