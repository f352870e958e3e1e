/*
 * Turns the bytes of a supplier's NF-e into a checked note, and then into the values a purchase or
 * order is filled from. LeArquivoNFe loads the file and hands over to LeNFeRecebida, which parses,
 * verifies the signature and compares the protocol, throwing at the first failure. The functions
 * that follow take a parsed note and do not repeat those checks. ItensDaNFe links lines to
 * products through CodigoBarrasExibido, and ItensLocalizados folds that result to one line per
 * product.
 */
#include "finance/compras/NFeCompra.h"

#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "fiscal/util/TextoFiscal.h"
#include "fiscal/ssl/RUDaDFeSSL.h"
#include "lib/text_helpers.h"
#include "platform/db/db.h"
#include "registry/suppliers/FornecedorNFe.h"

namespace compras {

// The note's ID has letters in front of the key; dropping them lets the key be compared with the
// protocol's chNFe.
std::string NFeRecebida::chave() const { return fiscal::SomenteNumeros(nfe.infNFe.ID); }

NFeRecebida LeNFeRecebida(const std::string& bytes, const std::string& arquivo) {
  NFeRecebida r;
  r.bytes = bytes;
  r.arquivo = arquivo;
  try {
    r.nfe = fornecedores::PrimeiraNFe(bytes);
  } catch (const std::exception& e) {
    throw std::runtime_error(std::string("O arquivo não é uma NF-e legível: ") + e.what());
  }
  fiscal::TDFeSSL verificador;
  verificador.setSSLXmlSignLib(fiscal::xsLibXml2);
  std::string erro;
  // Verified over the XML as received, not over a text rebuilt from the parsed fields, since any
  // change in the signed text would alter its digest.
  if (!verificador.VerificarAssinatura(r.nfe.XMLOriginal, erro, "infNFe"))
    throw std::runtime_error("A assinatura da NF-e não confere: " + erro);
  // The protocol must be the authority's answer to this very document: the same key and
  // the digest of the signature just checked.
  const auto& p = r.nfe.procNFe;
  const std::string chave = r.chave();
  if (p.chNFe.empty() || p.nProt.empty())
    throw std::runtime_error("A NF-e não traz o protocolo de autorização.");
  if (p.chNFe != chave) throw std::runtime_error("O protocolo de autorização é de outra chave: " + p.chNFe + ".");
  // Just these two statuses pass; with any other, the message carries the code and the authority's
  // own reason.
  if (p.cStat != 100 && p.cStat != 150)
    throw std::runtime_error("A NF-e não está autorizada (" + std::to_string(p.cStat) + " - " + p.xMotivo + ").");
  if (!p.digVal.empty() && p.digVal != r.nfe.signature.DigestValue)
    throw std::runtime_error("O protocolo de autorização não é deste documento.");
  return r;
}

NFeRecebida LeArquivoNFe(const std::string& caminho) {
  // Binary mode keeps line endings untouched, so the bytes kept are those of the file.
  std::ifstream f(caminho, std::ios::binary);
  if (!f) throw std::runtime_error("Arquivo não encontrado: " + caminho);
  std::stringstream ss;
  ss << f.rdbuf();
  return LeNFeRecebida(ss.str(), caminho);
}

std::string RecusaDestinatarioCompra(const fiscal::TNFe& nfe, const std::string& cnpjEmpresa) {
  const std::string dest = lib::RemoveMascara(nfe.Dest.CNPJCPF);
  // A blank recipient is refused even when cnpjEmpresa is blank too; without the first test the
  // two blanks would match.
  if (!dest.empty() && dest == lib::RemoveMascara(cnpjEmpresa)) return "";
  return "Ação: Tentativa de inserir compra com arquivo XML.\r\rErro: O CNPJ do destinatario constante neste XML não "
         "é igual ao de sua empresa.\r\rCNPJ neste XML " +
         nfe.Dest.CNPJCPF + ".\r\rSolução: Entre em contato com o suporte e informe a mensagem de erro completa.";
}

std::string RecusaChave(const std::string& chave) {
  if (chave.size() != 44) return "A Chave deve conter 44 numeros.";
  if (!lib::ContemSomenteNumeros(chave)) return "A Chave deve conter somente numeros.";
  return "";
}

CabecalhoNFe CabecalhoDaNFe(const fiscal::TNFe& nfe) {
  CabecalhoNFe c;
  const auto& t = nfe.Total.ICMSTot;
  c.emitente = lib::RemoveMascara(nfe.Emit.CNPJCPF);
  c.numFiscal = lib::CompletaZeros9(std::to_string(nfe.Ide.nNF));
  c.emissao = nfe.Ide.dEmi.date;
  c.parcelas = static_cast<int>(nfe.Cobr.Dup.Count());
  c.total = t.vNF;
  c.st = t.vST;
  c.frete = t.vFrete;
  c.seguro = t.vSeg;
  c.desconto = t.vDesc;
  c.outros = t.vOutro;
  c.ipi = t.vIPI;
  c.obs = nfe.InfAdic.infCpl;
  return c;
}

std::vector<Parcela> ParcelasDaNFe(const fiscal::TNFe& nfe) {
  std::vector<Parcela> r;
  for (std::size_t i = 0; i < nfe.Cobr.Dup.Count(); ++i) r.push_back({nfe.Cobr.Dup[i].vDup, nfe.Cobr.Dup[i].dVenc.date});
  return r;
}

std::string CodigoBarrasExibido(const std::string& cEAN) {
  // "SEM GTIN" has 8 characters, so without its own test it would come out blank, as an 8-digit
  // code does. A 14-digit 17891234567890 gives 7891234567890.
  if (cEAN.size() == 13 || cEAN == "SEM GTIN") return cEAN;
  if (cEAN.size() > 13) return cEAN.substr(cEAN.size() - 13);
  return "";
}

std::vector<ItemNFe> ItensDaNFe(db::Connection& c, const fiscal::TNFe& nfe) {
  std::vector<ItemNFe> r;
  for (std::size_t i = 0; i < nfe.Det.Count(); ++i) {
    const auto& p = nfe.Det[i].Prod;
    ItemNFe it;
    it.indice = static_cast<int>(i);
    it.qtd = p.qCom;
    it.custo = p.vUnCom;
    it.desconto = p.vDesc;
    it.total = p.vProd - p.vDesc;
    const std::string cb = CodigoBarrasExibido(p.cEAN);
    if (!cb.empty() && cb != "SEM GTIN") {
      // If several products carry the barcode, the lowest Controle is taken, so the choice does
      // not depend on the order the database returns rows.
      const auto q = c.query("SELECT Controle FROM tproduto WHERE CodigoBarras = :pCB ORDER BY Controle LIMIT 1",
                             {{"pCB", cb}});
      if (!q.empty()) it.produto = q[0]["Controle"].asInt();
    }
    r.push_back(it);
  }
  return r;
}

std::vector<ItemNFe> ItensLocalizados(const std::vector<ItemNFe>& itens) {
  std::vector<ItemNFe> r;
  // Maps a product to its index in `r`; an index stays valid when push_back moves the elements.
  std::map<std::int64_t, std::size_t> pos;
  for (const ItemNFe& i : itens) {
    if (i.produto == 0) continue;
    const auto [p, novo] = pos.emplace(i.produto, r.size());
    if (novo) {
      r.push_back(i);
      continue;
    }
    ItemNFe& j = r[p->second];
    j.qtd += i.qtd;
    j.desconto += i.desconto;
    j.total += i.total;
    // The discount is added back to get the gross value. 10 units totalling 19.00 after 1.00 off,
    // plus 5 units totalling 15.00, give (34 + 1) / 15 = 2.3333. With no positive quantity the
    // first line's cost stays.
    if (j.qtd.isPositive()) j.custo = (j.total + j.desconto).dividedBy(j.qtd, 4);
  }
  return r;
}

}  // namespace compras
