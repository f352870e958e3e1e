#include "fiscal/nfe/RegrasNFe.h"

#include <functional>
#include <vector>

#include "fiscal/base/fscAuxiliar.h"
#include "fiscal/util/TextoFiscal.h"

namespace fiscal {
namespace {

bool Branco(const std::string& s) { return Trim(s).empty(); }

std::string Zeros(std::int64_t n, std::size_t largura) { return PreencherEsquerda(std::to_string(n), largura); }

// The first two digits of a municipality code as a number.
int UFDoMunicipio(int cMun) {
  const std::string t = std::to_string(cMun);
  return t.size() >= 2 ? std::stoi(t.substr(0, 2)) : -1;
}

double Dias(const rtl::DateTime& a, const rtl::DateTime& b) { return a.toSerial() - b.toSerial(); }

struct Regra {
  const char* mensagem;
  std::function<bool(const TNFe&, const TContextoRegras&, const rtl::DateTime& recebimento)> quebrada;
};

bool LocalInvalido(const TLocal& l) { return l.UF != "EX" && !l.xMun.empty() && !CodigoMunicipioValido(l.cMun); }
bool LocalDeOutraUF(const TLocal& l) {
  if (l.UF.empty() || l.cMun <= 0) return false;
  return UFDoMunicipio(l.cMun) != (l.UF == "EX" ? 99 : CodigoUFDaSigla(l.UF));
}

const std::vector<Regra>& RegrasDaNota() {
  static const std::vector<Regra> r = {
      {"701-Rejeição: Versão inválida", [](auto& n, auto&, auto&) { return n.infNFe.Versao() < 3.10 - 1e-9; }},
      {"502-Rejeição: Erro na Chave de Acesso - Campo Id não corresponde à concatenação dos campos correspondentes",
       [](auto& n, auto&, auto&) { return !ConferirChaveComCampos(n); }},
      {"897-Rejeição: Código numérico em formato inválido ",
       [](auto& n, auto&, auto&) { return !CodigoNumericoValido(n.Ide.cNF, n.Ide.nNF, 8); }},
      {"226-Rejeição: Código da UF do Emitente diverge da UF autorizadora",
       [](auto& n, auto& c, auto&) {
         return std::to_string(n.Emit.EnderEmit.cMun).substr(0, 2) != std::to_string(c.UFCodigo);
       }},
      {"703-Rejeição: Data-Hora de Emissão posterior ao horário de recebimento",
       [](auto& n, auto&, auto& rec) { return Dias(n.Ide.dEmi, rec) > 0; }},
      {"228-Rejeição: Data de Emissão muito atrasada",
       [](auto& n, auto&, auto& rec) { return Dias(rec, n.Ide.dEmi) > 30.0; }},
      {"253-Rejeição: Digito Verificador da chave de acesso composta inválida",
       [](auto& n, auto&, auto&) { return !ValidarChaveAcesso(SomenteNumeros(n.infNFe.ID)); }},
      {"270-Rejeição: Código Município do Fato Gerador: dígito inválido",
       [](auto& n, auto&, auto&) { return !CodigoMunicipioValido(n.Ide.cMunFG); }},
      {"271-Rejeição: Código Município do Fato Gerador: difere da UF do emitente",
       [](auto& n, auto&, auto&) { return UFDoMunicipio(n.Ide.cMunFG) != CodigoUFDaSigla(n.Emit.EnderEmit.UF); }},
      {"570-Rejeição: Tipo de Emissão 3, 6 ou 7 só é válido nas contingências SCAN/SVC",
       [](auto& n, auto& c, auto&) {
         const auto t = n.Ide.tpEmis;
         return (t == teSCAN || t == teSVCAN || t == teSVCRS) && c.FormaEmissao == teNormal;
       }},
      {"571-Rejeição: Tipo de Emissão informado diferente de 3 para contingência SCAN",
       [](auto& n, auto& c, auto&) { return c.FormaEmissao == teSCAN && n.Ide.tpEmis != teSCAN; }},
      {"713-Rejeição: Tipo de Emissão diferente de 6 ou 7 para contingência da SVC acessada",
       [](auto& n, auto& c, auto&) {
         return (c.FormaEmissao == teSVCAN || c.FormaEmissao == teSVCRS) && n.Ide.tpEmis != teSVCAN &&
                n.Ide.tpEmis != teSVCRS;
       }},
      {"252-Rejeição: Ambiente informado diverge do Ambiente de recebimento (Tipo do ambiente da NF-e difere do "
       "ambiente do Web Service)",
       [](auto& n, auto& c, auto&) { return c.Ambiente != n.Ide.tpAmb; }},
      {"370-Rejeição: Nota Fiscal Avulsa com tipo de emissão inválido",
       [](auto& n, auto&, auto&) {
         return (n.Ide.procEmi == peAvulsaFisco || n.Ide.procEmi == peAvulsaContribuinte) && n.Ide.tpEmis != teNormal;
       }},
      {"556-Justificativa de entrada em contingência não deve ser informada para tipo de emissão normal",
       [](auto& n, auto&, auto&) { return n.Ide.tpEmis == teNormal && (!n.Ide.xJust.empty() || !n.Ide.dhCont.isNull()); }},
      {"557-A Justificativa de entrada em contingência deve ser informada",
       [](auto& n, auto&, auto&) {
         const auto t = n.Ide.tpEmis;
         return (t == teContingencia || t == teFSDA || t == teOffLine) && n.Ide.xJust.empty();
       }},
      {"558-Rejeição: Data de entrada em contingência posterior a data de recebimento",
       [](auto& n, auto&, auto& rec) { return !n.Ide.dhCont.isNull() && Dias(n.Ide.dhCont, rec) > 0; }},
      {"569-Rejeição: Data de entrada em contingência muito atrasada",
       [](auto& n, auto&, auto& rec) { return !n.Ide.dhCont.isNull() && Dias(rec, n.Ide.dhCont) > 30.0; }},
      {"207-Rejeição: CNPJ do emitente inválido", [](auto& n, auto&, auto&) { return !CNPJouCPFValido(n.Emit.CNPJCPF); }},
      {"272-Rejeição: Código Município do Emitente: dígito inválido",
       [](auto& n, auto&, auto&) { return !CodigoMunicipioValido(n.Emit.EnderEmit.cMun); }},
      {"273-Rejeição: Código Município do Emitente: difere da UF do emitente",
       [](auto& n, auto&, auto&) { return UFDoMunicipio(n.Emit.EnderEmit.cMun) != CodigoUFDaSigla(n.Emit.EnderEmit.UF); }},
      {"229-Rejeição: IE do emitente não informada", [](auto& n, auto&, auto&) { return n.Emit.IE.empty(); }},
      {"209-Rejeição: IE do emitente inválida ",
       [](auto& n, auto&, auto&) { return !InscricaoEstadualValida(n.Emit.IE, n.Emit.EnderEmit.UF); }},
      {"208-Rejeição: CNPJ do destinatário inválido",
       [](auto& n, auto&, auto&) {
         return SomenteNumeros(Trim(n.Dest.CNPJCPF)).size() > 13 && !CNPJValido(n.Dest.CNPJCPF);
       }},
      {"513-Rejeição: Código Município do Local de Retirada deve ser 9999999 para UF retirada = \"EX\"",
       [](auto& n, auto&, auto&) { return n.Retirada.UF == "EX" && n.Retirada.cMun != 9999999; }},
      {"276-Rejeição: Código Município do Local de Retirada: dígito inválido",
       [](auto& n, auto&, auto&) { return LocalInvalido(n.Retirada); }},
      {"277-Rejeição: Código Município do Local de Retirada: difere da UF do Local de Retirada",
       [](auto& n, auto&, auto&) { return LocalDeOutraUF(n.Retirada); }},
      {"515-Rejeição: Código Município do Local de Entrega deve ser 9999999 para UF entrega = \"EX\"",
       [](auto& n, auto&, auto&) { return n.Entrega.UF == "EX" && n.Entrega.cMun != 9999999; }},
      {"278-Rejeição: Código Município do Local de Entrega: dígito inválido",
       [](auto& n, auto&, auto&) { return LocalInvalido(n.Entrega); }},
      {"279-Rejeição: Código Município do Local de Entrega: difere da UF do Local de Entrega",
       [](auto& n, auto&, auto&) { return LocalDeOutraUF(n.Entrega); }},
      {"542-Rejeição: CNPJ do Transportador inválido",
       [](auto& n, auto&, auto&) {
         const std::string& d = n.Transp.Transporta.CNPJCPF;
         return !Branco(d) && SomenteNumeros(Trim(d)).size() > 13 && !CNPJValido(d);
       }},
      {"543-Rejeição: CPF do Transportador inválido",
       [](auto& n, auto&, auto&) {
         const std::string& d = n.Transp.Transporta.CNPJCPF;
         return !Branco(d) && SomenteNumeros(Trim(d)).size() <= 11 && !CPFValido(d);
       }},
      {"559-Rejeição: UF do Transportador não informada",
       [](auto& n, auto&, auto&) { return !Branco(n.Transp.Transporta.IE) && Branco(n.Transp.Transporta.UF); }},
      {"544-Rejeição: IE do Transportador inválida",
       [](auto& n, auto&, auto&) {
         return !Branco(n.Transp.Transporta.IE) &&
                !InscricaoEstadualValida(n.Transp.Transporta.IE, n.Transp.Transporta.UF);
       }},
  };
  return r;
}

struct RegraItem {
  const char* mensagem;
  bool soNFCe;
  std::function<bool(const TDetCollectionItem&)> quebrada;
};

bool ItemDeServico(const TDetCollectionItem& d) {
  return Trim(d.Prod.NCM) == "00" || !Trim(d.Imposto.ISSQN.cListServ).empty();
}

// The CFOPs an NFC-e item may carry: the whole code must be one of them.
bool CFOPDaNFCe(const std::string& cfop) {
  static const char* const kCFOPs[] = {"5101", "5102", "5103", "5104", "5115", "5405",
                                       "5656", "5667", "5933", "5949"};
  const std::string d = SomenteNumeros(cfop);
  for (const char* c : kCFOPs)
    if (d == c) return true;
  return false;
}

const std::vector<RegraItem>& RegrasDoItem() {
  static const std::vector<RegraItem> r = {
      {"777-Rejeição: Obrigatória a informação do NCM completo [nItem: ", false,
       [](auto& d) { return !ItemDeServico(d) && Trim(d.Prod.NCM).size() < 8; }},
      {"383-Rejeição: NFC-e Item com CSOSN indevido [nItem: ", true,
       [](auto& d) {
         const auto c = d.Imposto.ICMS.CSOSN;
         return c == csosn101 || c == csosn201 || c == csosn202 || c == csosn203;
       }},
      {"766-Rejeição: NFC-e Item com CST indevido [nItem: ", true,
       [](auto& d) {
         const auto c = d.Imposto.ICMS.CST;
         return c == cst10 || c == cst30 || c == cst50 || c == cst51 || c == cst70;
       }},
      {"725-Rejeição: NFC-e com CFOP inválido [nItem: ", true, [](auto& d) { return !CFOPDaNFCe(d.Prod.CFOP); }},
      {"774-Rejeição: NFC-e com indicador de item não participante do total [nItem: ", true,
       [](auto& d) { return d.Prod.IndTot == itNaoSomaTotalNFe; }},
      {"736-Rejeição: NFC-e com grupo de Veículos novos [nItem: ", true,
       [](auto& d) { return !d.Prod.veicProd.chassi.empty(); }},
      {"737-Rejeição: NFC-e com grupo de Medicamentos [nItem: ", true, [](auto& d) { return d.Prod.med.Count() > 0; }},
      {"738-Rejeição: NFC-e com grupo de Armamentos [nItem: ", true, [](auto& d) { return d.Prod.arma.Count() > 0; }},
      {"348-Rejeição: NFC-e com grupo RECOPI [nItem: ", true, [](auto& d) { return !d.Prod.nRECOPI.empty(); }},
  };
  return r;
}

}  // namespace

bool ConferirChaveComCampos(const TNFe& n) {
  const std::string chave = SomenteNumeros(n.infNFe.ID);
  auto corte = [](const std::string& s, std::size_t largura) {
    const std::string p = PreencherEsquerda(s, largura);
    return p.substr(0, largura);
  };
  const std::string esperada = Zeros(n.Ide.cUF, 2) + Zeros(n.Ide.dEmi.date.year % 100, 2) +
                               Zeros(n.Ide.dEmi.date.month, 2) + corte(SomenteNumeros(n.Emit.CNPJCPF), 14) +
                               Zeros(n.Ide.modelo, 2) + corte(std::to_string(n.Ide.serie), 3) +
                               corte(std::to_string(n.Ide.nNF), 9) + TipoEmissaoToStr(n.Ide.tpEmis) +
                               corte(std::to_string(n.Ide.cNF), 8);
  return chave.size() >= esperada.size() && chave.compare(0, esperada.size(), esperada) == 0;
}

bool ValidarRegrasDeNegocio(const TNFe& n, const TContextoRegras& c, std::string& relatorio) {
  rtl::DateTime recebimento = rtl::DateTime::fromSerial(c.Agora.toSerial() + 5.0 / (24 * 60));
  std::string erros;
  for (const Regra& r : RegrasDaNota())
    if (r.quebrada(n, c, recebimento)) erros += std::string(r.mensagem) + "\r\n";
  for (const auto& a : n.autXML) {
    const std::string d = SomenteNumeros(Trim(a.CNPJCPF));
    if (d.size() <= 11 && !CPFValido(a.CNPJCPF)) erros += "325-Rejeição: CPF autorizado para download inválido\r\n";
    if (d.size() > 11 && !CNPJValido(a.CNPJCPF)) erros += "323-Rejeição: CNPJ autorizado para download inválido\r\n";
  }
  for (const auto& d : n.Det)
    for (const RegraItem& r : RegrasDoItem())
      if ((!r.soNFCe || n.Ide.modelo == 65) && r.quebrada(d))
        erros += std::string(r.mensagem) + std::to_string(d.Prod.nItem) + "]\r\n";
  relatorio = erros.empty() ? "" : "Erro(s) nas Regras de negócios da nota: " + std::to_string(n.Ide.nNF) + "\r\n" + erros;
  return erros.empty();
}

}  // namespace fiscal
