#include "sales/fiscal/ImportacaoXML.h"

#include "fiscal/nfe/RUDaNFe.h"
#include "lib/text_helpers.h"
#include "platform/db/db.h"
#include "platform/rtl/format.h"
#include "platform/ui/messages.h"
#include "sales/fiscal/ArquivoFiscal.h"

namespace vendas::fiscal {

namespace {

constexpr const char* kTitulo = "Mensagem do sistema";
constexpr const char* kSolucao = "Solução: Entre em contato com o suporte e informe a mensagem de erro completa.";

bool erro(const std::string& texto) {
  ui::showMessage(texto, ui::Icon::Error, kTitulo);
  return false;
}
bool falhaAbrir(const std::string& e) {
  return erro("Ação: Tentativa abrir o XML informado.\r\rErro: " + e + "\r\r" + kSolucao);
}

// The sale and archive row where a note of the kind and key is stored; empty when none.
std::string ondeArquivada(db::Connection& c, const std::string& tipo, const std::string& numFiscal,
                          const std::string& chave) {
  auto r = c.query("SELECT DocOrigem, NumOrigem, ArquivoFiscal FROM tarquivofiscal WHERE DocFiscal = :pT AND "
                   "NumFiscal = :pNF ORDER BY Controle",
                   {{"pT", tipo}, {"pNF", numFiscal}});
  for (const auto& a : r)
    if (ChaveDoXml(a["ArquivoFiscal"].asString()) == chave)
      return a["DocOrigem"].asString() + " " + a["NumOrigem"].asString();
  return {};
}

}  // namespace

bool ImportaNotaVenda(db::Connection& c, ::fiscal::TRUDaNFe& nfe, const PedidoImportacao& p) {
  const bool nfce = p.modelo == 65;
  const std::string tipo = nfce ? "NFC-E" : "NF-E";
  nfe.NotasFiscais.Clear();
  try {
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

  auto empresa = c.query("SELECT CNPJ FROM tempresa ORDER BY Controle LIMIT 1");
  const std::string cnpj = empresa.empty() ? std::string() : empresa[0]["CNPJ"].asString();
  if (lib::RemoveMascara(n.Emit.CNPJCPF) != lib::RemoveMascara(cnpj))
    return erro("O CPF e ou CNPJ constante neste XML não é igual ao desta empresa, por isso não pode ser importado "
                "para o banco de dados do sistema, entre em contato com o suporte.\r\rCPF e ou CNPJ constante neste XML: " +
                n.Emit.CNPJCPF);
  if (!nfce && lib::RemoveMascara(n.Dest.CNPJCPF) != lib::RemoveMascara(p.cpfCnpjCliente))
    return erro("O CPF e ou CNPJ constante neste XML não é igual ao deste Cliente, por isso não pode ser importado "
                "para o banco de dados do sistema, entre em contato com o suporte.\r\rCPF e ou CNPJ constante neste XML: " +
                n.Dest.CNPJCPF);
  const std::string numFiscal = lib::CompletaZeros9(std::to_string(n.Ide.nNF));
  const std::string onde = ondeArquivada(c, tipo, numFiscal, nota.NumID());
  if (!onde.empty())
    return erro("Este XML já está armazenado no banco de dados do sistema (venda " + onde +
                "), por isso não pode ser importado novamente.");

  auto nat = c.query("SELECT Controle FROM tnaturezaoperacao WHERE Padrao = 'S' ORDER BY Controle LIMIT 1");
  if (nat.empty())
    return erro("Ação: Tentativa de atualizar o cabecalho desta Venda.\r\rErro: não existe natureza de operação padrão "
                "cadastrada.\r\r" +
                std::string(kSolucao));
  try {
    db::Transaction t(c);
    MarcaEArquivaDocumento(c, p.documento, p.numero, tipo, numFiscal, nota.XMLOriginal(),
                           rtl::toIsoText(n.Ide.dEmi.date), n.Total.ICMSTot.vNF.plain(2), nat[0]["Controle"].asString());
    t.commit();
  } catch (const std::exception& e) {
    return erro("Ação: Tentativa de salvar o arquivo XML.\r\rErro: " + std::string(e.what()) + "\r\r" + kSolucao);
  }
  if (p.imprime) p.imprime(nfe);
  nfe.NotasFiscais.Clear();
  if (p.enviaEmail &&
      ui::confirm(nfce ? "Deseja enviar a NFC-Eletronica por e-mail?" : "Deseja enviar a NF-Eletronica por e-mail?", kTitulo))
    p.enviaEmail();
  return true;
}

}  // namespace vendas::fiscal
