/*
 * Attaches fiscal notes issued elsewhere to a sale, starting from an XML file. Both imports load
 * the file into the caller's component, check that the note belongs to this company and sale and
 * is not archived yet, and only then write to the database. A refusal shows its message and
 * returns false before a record is made. Printing and the e-mail offer come after the record, and
 * printing needs the note still loaded, so the component's list is emptied only after it.
 */
#include "sales/fiscal/ImportacaoXML.h"

#include "fiscal/nfe/RUDaNFe.h"
#include "lib/ConsultaCampo.h"
#include "nfse/RUDaNFSeX.h"
#include "lib/text_helpers.h"
#include "platform/db/db.h"
#include "platform/rtl/format.h"
#include "platform/ui/messages.h"
#include "sales/fiscal/ArquivoFiscal.h"
#include "sales/fiscal/NFSeBloqueio.h"
#include "sales/fiscal/NFSeConsultas.h"
#include "sales/fiscal/NFSeRegistro.h"

namespace vendas::fiscal {

namespace {

constexpr const char* kTitulo = "Mensagem do sistema";
constexpr const char* kSolucao = "Solução: Entre em contato com o suporte e informe a mensagem de erro completa.";

constexpr const char* kOutraEmpresa =
    "O CPF e ou CNPJ constante neste XML não é igual ao desta empresa, por isso não pode ser importado para o banco de "
    "dados do sistema, entre em contato com o suporte.\r\rCPF e ou CNPJ constante neste XML: ";

// Returns false after showing the box, so that a check can report and leave its function in one
// return statement.
bool erro(const std::string& texto) {
  ui::showMessage(texto, ui::Icon::Error, kTitulo);
  return false;
}
bool falhaAbrir(const std::string& e) {
  return erro("Ação: Tentativa abrir o XML informado.\r\rErro: " + e + "\r\r" + kSolucao);
}

// The sale ("NC 000045") where a note of the kind and number is archived, with `chave`
// only one carrying that access key; empty when none.
std::string ondeArquivada(db::Connection& c, const std::string& tipo, const std::string& numFiscal,
                          const std::string& chave = {}) {
  // Rows come in Controle order and the first match wins. Without a key the number alone decides;
  // with one, the stored XML is opened and its key compared, so an archived note with the same
  // number but another key does not block the import.
  auto r = c.query("SELECT DocOrigem, NumOrigem, ArquivoFiscal FROM tarquivofiscal WHERE DocFiscal = :pT AND "
                   "NumFiscal = :pNF ORDER BY Controle",
                   {{"pT", tipo}, {"pNF", numFiscal}});
  for (const auto& a : r)
    if (chave.empty() || ChaveDoXml(a["ArquivoFiscal"].asString()) == chave)
      return a["DocOrigem"].asString() + " " + a["NumOrigem"].asString();
  return {};
}

bool recusaArquivada(const std::string& onde) {
  return erro("Este XML já está armazenado no banco de dados do sistema (venda " + onde +
              "), por isso não pode ser importado novamente.");
}

// Gives an empty text when no company is registered.
std::string cnpjEmpresa(db::Connection& c) {
  auto empresa = c.query("SELECT CNPJ FROM tempresa ORDER BY Controle LIMIT 1");
  return empresa.empty() ? std::string() : empresa[0]["CNPJ"].asString();
}

}  // namespace

// The checks go from the file itself (readable, model, signature, protocol) to its owner, then to
// the archive and the settings, and the one transaction comes last. The nota and n references
// point into the component's list, so the list must not be cleared while they are in use.
bool ImportaNotaVenda(db::Connection& c, ::fiscal::TRUDaNFe& nfe, const PedidoImportacao& p) {
  const bool nfce = p.modelo == 65;
  const std::string tipo = nfce ? "NFC-E" : "NF-E";
  nfe.NotasFiscais.Clear();
  try {
    // A file with no note or with several is refused, since exactly one note can become the sale's
    // document.
    if (nfe.NotasFiscais.LoadFromFile(p.arquivo.string(), false) != 1)
      return falhaAbrir("o arquivo não contém uma nota fiscal eletrônica.");
  } catch (const std::exception& e) {
    return falhaAbrir(e.what());
  }
  ::fiscal::NotaFiscal& nota = nfe.NotasFiscais[0];
  const ::fiscal::TNFe& n = nota.NFe();
  if (n.Ide.modelo != p.modelo)
    return falhaAbrir(std::string("o XML não é de uma ") + (nfce ? "NFC-e (modelo 65)." : "NF-e (modelo 55)."));
  if (!nota.VerificarAssinatura()) return falhaAbrir(nota.ErroValidacao());
  // Only a note the authority authorised is the sale's document.
  if (!nota.Confirmada() || n.procNFe.chNFe != nota.NumID())
    return falhaAbrir("o XML não traz o protocolo de autorização desta nota.");

  // Both sides lose their punctuation before comparing, so a masked number in the settings matches
  // the bare digits of the XML. The message shows the number as the XML has it.
  if (lib::RemoveMascara(n.Emit.CNPJCPF) != lib::RemoveMascara(cnpjEmpresa(c)))
    return erro(kOutraEmpresa + n.Emit.CNPJCPF);
  // An NFC-e skips this check, so it can be attached whoever its consumer is.
  if (!nfce && lib::RemoveMascara(n.Dest.CNPJCPF) != lib::RemoveMascara(p.cpfCnpjCliente))
    return erro("O CPF e ou CNPJ constante neste XML não é igual ao deste Cliente, por isso não pode ser importado "
                "para o banco de dados do sistema, entre em contato com o suporte.\r\rCPF e ou CNPJ constante neste XML: " +
                n.Dest.CNPJCPF);
  // The same padded text is used to search the archive and to store the note; a different format
  // in one place would make the duplicate check miss.
  const std::string numFiscal = lib::CompletaZeros9(std::to_string(n.Ide.nNF));
  const std::string onde = ondeArquivada(c, tipo, numFiscal, nota.NumID());
  if (!onde.empty()) return recusaArquivada(onde);

  // Looked up before the transaction opens, because the sale's record needs a nature of operation
  // and nat[0] must exist.
  auto nat = c.query("SELECT Controle FROM tnaturezaoperacao WHERE Padrao = 'S' ORDER BY Controle LIMIT 1");
  if (nat.empty())
    return erro("Ação: Tentativa de atualizar o cabecalho desta Venda.\r\rErro: não existe natureza de operação padrão "
                "cadastrada.\r\r" +
                std::string(kSolucao));
  try {
    // An exception before commit leaves the scope with the transaction uncommitted, so the sale is
    // not marked without its archived XML.
    db::Transaction t(c);
    MarcaEArquivaDocumento(c, p.documento, p.numero, tipo, numFiscal, nota.XMLOriginal(),
                           rtl::toIsoText(n.Ide.dEmi.date), n.Total.ICMSTot.vNF.plain(2), nat[0]["Controle"].asString());
    t.commit();
  } catch (const std::exception& e) {
    return erro("Ação: Tentativa de salvar o arquivo XML.\r\rErro: " + std::string(e.what()) + "\r\r" + kSolucao);
  }
  // The note is already recorded here, so declining the e-mail does not change the result. Either
  // callback may be left empty, which skips its step.
  if (p.imprime) p.imprime(nfe);
  nfe.NotasFiscais.Clear();
  if (p.enviaEmail &&
      ui::confirm(nfce ? "Deseja enviar a NFC-Eletronica por e-mail?" : "Deseja enviar a NF-Eletronica por e-mail?", kTitulo))
    p.enviaEmail();
  return true;
}

// After the file is loaded, the refusals below empty the list before returning, so a rejected note
// does not stay in the shared component.
bool ImportaNFSeVenda(db::Connection& c, nfse::TRUDaNFSeX& componente, const PedidoImportacaoNFSe& p) {
  if (lib::RetornaValorCampo(c, "Componente", "tnfse", "Controle", "1") == "RUDaNFSe")
    return erro("A importação de NFS-e pelo componente RUDaNFSe não está disponível nesta versão.");
  auto& lista = componente.NotasFiscais();
  lista.Clear();
  // Reading needs the municipality's provider; the rest of the set-up is not examined.
  // Without one the set-up's own box is shown (it is whole already).
  const ResultadoNFSe r = ConfiguraNFSeX(c, componente, p.opcoes);
  if (!componente.Provider()) return erro(r.mensagem);
  try {
    if (!lista.LoadFromFile(p.arquivo.string(), true) || lista.Count() == 0)
      return falhaAbrir("o arquivo não contém uma NFS-e.");
  } catch (const std::exception& e) {
    lista.Clear();
    return falhaAbrir(e.what());
  }
  // A reference into the list, dead once the list is cleared. Values needed later than that, such
  // as prestador and rps, are copied first.
  const nfse::TNFSe& n = lista.Items(0).NFSe;
  // An RPS, or a note the municipality has not numbered, is not the sale's document.
  if (lib::RemoveZerosEsquerda(n.Numero).empty() || n.CodigoVerificacao.empty()) {
    lista.Clear();
    return falhaAbrir("o XML não traz uma NFS-e com o número e o código de verificação da prefeitura.");
  }
  const std::string prestador = n.Prestador.IdentificacaoPrestador.CpfCnpj;
  if (lib::RemoveMascara(prestador) != lib::RemoveMascara(cnpjEmpresa(c))) {
    lista.Clear();
    return erro(kOutraEmpresa + prestador);
  }
  // The RPS numbers follow the sale numbers unless the settings keep their own counter.
  const std::string rps = n.IdentificacaoRps.Numero;
  // An RPS of "45" is padded to "000045" and must equal the sale's number. When NumRPS is filled
  // in the settings the numbers run independently, so a difference is accepted.
  if (lib::CompletaZeros(rps, 6) != p.numero &&
      lib::RetornaValorCampo(c, "NumRPS", "tnfse", "Controle", "1").empty()) {
    lista.Clear();
    return erro("O Numero RPS constante neste XML não é igual ao desta Venda, por isso não pode ser importado para o "
                "banco de dados do sistema, entre em contato com o suporte.\r\rNumero RPS constante neste XML: " +
                rps);
  }
  // Leading zeros go before the padding, so "0045" and "45" lead to the same archive number.
  const std::string numFiscal = lib::CompletaZeros9(lib::RemoveZerosEsquerda(n.Numero));
  // No other workstation issues or cancels the sale's NFS-e meanwhile.
  BloqueioNFSe bloqueio(c, p.numero);
  if (!bloqueio.tomado()) {
    lista.Clear();
    return erro("Esta sendo emitida uma NFS-e por outro usuario.");
  }
  // Searched with the lock already held, so another workstation that takes the same lock cannot
  // record this sale's note between the check and the write. No access key is passed, so the
  // number alone decides.
  if (const std::string onde = ondeArquivada(c, "NFS-E", numFiscal); !onde.empty()) {
    lista.Clear();
    return recusaArquivada(onde);
  }
  NFSeEmitida reg;
  reg.documento = p.documento;
  reg.numero = p.numero;
  reg.numeroNFSe = n.Numero;
  reg.xml = lista.Items(0).XmlNfse();
  reg.data = n.DataEmissao.date;
  const rtl::Decimal liquido = n.ValoresNfse.ValorLiquidoNfse;
  // The net value is used only when it is above zero. With a net of 0 and services of 150.00, the
  // total recorded is 150.00.
  reg.total = (liquido.isPositive() ? liquido : n.Servico.Valores.ValorServicos).sql();
  reg.numeroRps = rps;
  try {
    RegistraNFSeVenda(c, reg);
  } catch (const std::exception& e) {
    lista.Clear();
    return erro("Ação: Tentativa de salvar o arquivo XML.\r\rErro: " + std::string(e.what()) + "\r\r" + kSolucao);
  }
  // Runs on the loaded note after the record and before printing, so the printout has the
  // completed data while the record was built from the note as read.
  CompletaPrestadorTomadorNFSeX(c, componente);
  if (p.imprime) p.imprime(componente);
  lista.Clear();
  if (p.enviaEmail && ui::confirm("Deseja enviar a NFS-Eletronica por e-mail?", kTitulo)) p.enviaEmail();
  return true;
}

}  // namespace vendas::fiscal
