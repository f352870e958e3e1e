/*
 * Reads, stores, exports and prints the supplier's NF-e that belongs to a purchase.
 * LeCompraDoArquivo loads the purchase's identifying values, and the lookups then match
 * tarquivofiscalcom on kind, number, fiscal kind and fiscal number rather than on a row id.
 * ArmazenaXMLCompra adds a row under those values after optional checks against the purchase. The
 * export and print functions don't touch the database: they work on the bytes or the parsed note
 * handed to them. Storing answers with a text that is empty on success, while loading and
 * exporting throw.
 */
#include "finance/compras/ArquivoNFeCompra.h"

#include <fstream>
#include <stdexcept>

#include "fiscal/impressao/RUDaNFeDANFeRL.h"
#include "fiscal/util/TextoFiscal.h"
#include "lib/text_helpers.h"
#include "platform/db/db.h"

namespace compras {

namespace {

const char* const kSolucao = "Solução: Entre em contato com o suporte e informe a mensagem de erro completa.";

// The value is followed by a full stop and the fixed advice, so rotulo must end with its own
// blank.
std::string caixa(const std::string& frase, const std::string& rotulo, const std::string& valor) {
  return "Ação: Tentativa de armazenar o arquivo XML.\r\rErro: " + frase + "\r\r" + rotulo + valor + ".\r\r" + kSolucao;
}

void semLogo(fiscal::TRUDaNFeDANFeRL& d) {
  d.Logo.clear();
  d.ExpandeLogoMarca = false;
}

}  // namespace

// The LEFT JOIN keeps a purchase whose supplier row no longer exists; only a missing purchase
// throws.
CompraDoArquivo LeCompraDoArquivo(db::Connection& c, std::int64_t controle) {
  const auto r = c.query("SELECT c.Documento, c.Numero, c.DocFiscal, c.NumFiscal, c.Total, f.CpfCnpj FROM tcompras c "
                         "LEFT JOIN tforn f ON f.Controle = c.Fornecedor WHERE c.Controle = :pC",
                         {{"pC", controle}});
  if (r.empty()) throw std::runtime_error("O Registro que voce selecionou não existe no Banco de Dados.");
  const auto& l = r[0];
  return {l["Documento"].asString(), l["Numero"].asString(),  l["DocFiscal"].asString(),
          l["NumFiscal"].asString(), l["Total"].asDecimal(), l["CpfCnpj"].asString()};
}

namespace {

// The newest row of the purchase's four values whose fiscal number reads above 0, with
// or without its bytes.
std::optional<std::string> armazenado(db::Connection& c, const CompraDoArquivo& k, bool bytes) {
  // ArquivoFiscal is selected only when its bytes are wanted, so the presence check doesn't
  // transfer the whole XML. Only the newest row counts: if its number fails the test below, older
  // rows are not tried.
  const auto r = c.query(std::string("SELECT NumFiscal") + (bytes ? ", ArquivoFiscal" : "") +
                             " FROM tarquivofiscalcom WHERE DocOrigem = :pD AND NumOrigem = :pN AND DocFiscal = :pDF "
                             "AND NumFiscal = :pNF ORDER BY Controle DESC LIMIT 1",
                         {{"pD", k.documento}, {"pN", k.numero}, {"pDF", k.docFiscal}, {"pNF", k.numFiscal}});
  if (r.empty()) return std::nullopt;
  const std::string n = r[0]["NumFiscal"].asString();
  // "000000123" passes; "000000000" and an empty text do not, because neither holds a character
  // other than zero.
  if (!lib::ContemSomenteNumeros(n) || n.find_first_not_of('0') == std::string::npos) return std::nullopt;
  // The empty text only signals that a row exists; TemXMLArmazenado looks at has_value and never
  // at the content.
  if (!bytes) return std::string();
  if (r[0]["ArquivoFiscal"].isNull()) return std::nullopt;
  return r[0]["ArquivoFiscal"].asString();
}

}  // namespace

std::optional<std::string> XMLArmazenado(db::Connection& c, const CompraDoArquivo& k) { return armazenado(c, k, true); }
bool TemXMLArmazenado(db::Connection& c, const CompraDoArquivo& k) { return armazenado(c, k, false).has_value(); }

std::string ArmazenaXMLCompra(db::Connection& c, const CompraDoArquivo& k, const NFeRecebida& nota, bool confere,
                              const std::string& cnpjEmpresa) {
  const fiscal::TNFe& n = nota.nfe;
  // The note's number is padded to nine digits, 123 becoming "000000123", so that it can be
  // compared as text with the purchase's fiscal number and stored in the same form.
  const std::string numero = lib::CompletaZeros9(std::to_string(n.Ide.nNF));
  if (confere) {
    // Masks are removed on both sides, so punctuation alone cannot cause a refusal. The checks run
    // in a fixed order and the first that fails decides the message.
    if (lib::RemoveMascara(n.Emit.CNPJCPF) != lib::RemoveMascara(k.cpfCnpjFornecedor))
      return caixa("O CNPJ do emitente constante neste XML não é igual ao do fornecedor.", "CNPJ neste XML ",
                   n.Emit.CNPJCPF);
    if (lib::RemoveMascara(n.Dest.CNPJCPF) != lib::RemoveMascara(cnpjEmpresa))
      return caixa("O CNPJ do destinatario constante neste XML não é igual ao de sua empresa.", "CNPJ neste XML ",
                   n.Dest.CNPJCPF);
    // Both totals are compared in whole cents.
    if (n.Total.ICMSTot.vNF.round(2) != k.total.round(2))
      return caixa("O Valor total constante neste XML não é igual ao desta compra.", "Valor total neste XML ",
                   n.Total.ICMSTot.vNF.plain(2));
    if (numero != k.numFiscal)
      return caixa("O numero da nota fiscal constante neste XML não é igual ao desta compra.",
                   "Numero da nota neste XML ", numero);
  }
  try {
    // The fiscal kind is always written as NF-E and the number comes from the note, not from the
    // purchase.
    c.execute("INSERT INTO tarquivofiscalcom (DocOrigem, NumOrigem, DocFiscal, NumFiscal, ArquivoFiscal, Data) VALUES "
              "(:pDocOrigem, :pNumOrigem, 'NF-E', :pNumFiscal, :pArquivoFiscal, :pData)",
              {{"pDocOrigem", k.documento},
               {"pNumOrigem", k.numero},
               {"pNumFiscal", numero},
               {"pArquivoFiscal", nota.bytes},
               {"pData", n.Ide.dEmi.date}});
  } catch (const std::exception&) {
    // A failed insert becomes a message, so the caller handles it the same way as a refused check.
    return "Não foi possivel armazenar o arquivo XML.";
  }
  return "";
}

std::string NomeExportacao(const CompraDoArquivo& k, const std::string& chave, bool xml) {
  return k.docFiscal + " " + k.numFiscal + " com " + chave + (xml ? ".xml" : "");
}

std::filesystem::path NomePDFExportado(const std::filesystem::path& escolhido) {
  std::string nome = escolhido.filename().string();
  // Only the last four characters are compared, in lower case: "nota.PDF" stays as it is, "nota"
  // becomes "nota.pdf" and "nota.xml" becomes "nota.xml.pdf".
  std::string fim = nome.size() >= 4 ? nome.substr(nome.size() - 4) : "";
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // accented letters can have.
  for (char& ch : fim) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  if (fim == ".pdf") return escolhido;
  return escolhido.parent_path() / (nome + ".pdf");
}

std::filesystem::path ExportaPDF(const fiscal::TNFe& nota, const std::filesystem::path& escolhido) {
  fiscal::TRUDaNFeDANFeRL danfe;
  semLogo(danfe);
  danfe.MostraPreview = false;
  const auto pasta = escolhido.parent_path();
  // The DANFE component is given only the folder and names the file itself, so the result is
  // renamed to the chosen name afterwards.
  danfe.setPathPDF(pasta.string());
  danfe.ImprimirDANFEPDF(&nota);
  const std::filesystem::path gravado = danfe.ArquivoPDF();
  const auto destino = NomePDFExportado(escolhido);
  std::error_code ec;
  if (gravado != destino) {
    // The error_code form doesn't throw, which lets the message below name both paths; the PDF
    // then remains under its generated name.
    std::filesystem::rename(gravado, destino, ec);
    if (ec)
      throw std::runtime_error("O PDF foi gerado em " + gravado.string() + ", mas não foi possivel renomeá-lo para " +
                               destino.string() + ": " + ec.message());
  }
  return destino;
}

void ExportaXML(const std::string& bytes, const std::filesystem::path& escolhido) {
  // Binary mode keeps the stored bytes exactly as they are, without newline translation, and an
  // existing file is replaced.
  std::ofstream f(escolhido, std::ios::binary | std::ios::trunc);
  f << bytes;
  // The flush brings a write error to light while it can still be reported, and a file that could
  // not be opened fails here too.
  if (!f.flush()) throw std::runtime_error("Não foi possivel gravar o arquivo " + escolhido.string() + ".");
}

void ImprimeDANFE(const fiscal::TNFe& nota) {
  fiscal::TRUDaNFeDANFeRL danfe;
  semLogo(danfe);
  danfe.ImprimirDANFE(&nota);
}

}  // namespace compras
