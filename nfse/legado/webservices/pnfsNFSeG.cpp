#include "nfse/legado/webservices/pnfsNFSeG.h"

#include <charconv>
#include <cstdio>
#include <initializer_list>

#include "fiscal/util/TextoFiscal.h"

namespace nfse::legado {

using fiscal::tcDat;
using fiscal::tcDe2;
using fiscal::tcInt;
using fiscal::tcStr;

namespace {

bool Um(TnfseProvedor p, std::initializer_list<TnfseProvedor> lista) {
  for (TnfseProvedor x : lista)
    if (x == p) return true;
  return false;
}

// The providers whose messages carry no version attribute.
bool SemVersao(TnfseProvedor p) {
  return Um(p, {proTiplan, proISSNet, proWebISS, proGINFES, proAbaco, proBetha, proGovBR, proRecife, proThema, proRJ,
                proFISSLex, proGoiania, proIssCuritiba, proNatal, proSpeedGov, proPronim, proSalvador, proDBSeller,
                proLexsom, proTinus, proSJP, proAgiliv2, proMetropolisWeb, progeNFe, proSiapSistemas});
}

bool FamiliaCabecalho(TnfseProvedor p) { return Um(p, {proIssDSF, proCTA, proSiat}); }

bool FamiliaLote(TnfseProvedor p) {
  return Um(p, {proIssDSF, proActcon, proSalvador, proTinus, proBethav2, proSIAPNet, proBelford, proGiss, proRLZ,
                proSimplISSv2, proSiat, proSmarAPDv1});
}

std::string Dois(int v) {
  char b[8];
  std::snprintf(b, sizeof b, "%02d", v);
  return b;
}

std::string DataBR(const rtl::DateTime& d) {
  if (d.isNull()) return "";
  char b[16];
  std::snprintf(b, sizeof b, "%02d/%02d/%04d", d.date.day, d.date.month, d.date.year);
  return b;
}

std::string Booleano(bool v) { return v ? "true" : "false"; }

}  // namespace

std::string CodIBGEToIdEntidade(int codigo) {
  static const std::pair<int, const char*> tabela[] = {
      {4102307, "23"},  {4108403, "35"}, {4123501, "54"},  {4104451, "51"},  {4109807, "332"}, {4125209, "163"},
      {4104501, "50"},  {4113304, "53"}, {4126306, "61"},  {4104659, "141"}, {4119608, "104"}, {4127106, "260"},
      {4107207, "68"},  {4120606, "28"}, {4127700, "136"}, {4107736, "140"}, {4122008, "19"},
  };
  for (const auto& [c, e] : tabela)
    if (c == codigo) return e;
  return "";
}

void TNFSeG::SetCNPJ(const std::string& v) { cnpj_ = fiscal::SomenteNumeros(v); }
void TNFSeG::SetCNPJTomador(const std::string& v) { cnpjTomador_ = fiscal::SomenteNumeros(v); }
void TNFSeG::SetCNPJInter(const std::string& v) { cnpjInter_ = fiscal::SomenteNumeros(v); }
void TNFSeG::SetCNPJPrefeitura(const std::string& v) { cnpjPrefeitura_ = fiscal::SomenteNumeros(v); }

rtl::DateTime TNFSeG::Agora() const { return Relogio ? Relogio() : rtl::DateTime::now(); }

void TNFSeG::MontarAtributos() {
  const rtl::DateTime agora = Agora();
  const std::string t = Dois(agora.date.day) + Dois(agora.date.month) + std::to_string(agora.date.year) + "_" +
                        Dois(agora.time.hour) + Dois(agora.time.minute) + Dois(agora.time.second);
  aVersao_.clear();
  if (!VersaoDados.empty())
    aVersao_ = (Provedor == proSP || Provedor == proNotaBlu ? " Versao=\"" : " versao=\"") + VersaoDados + "\"";
  if ((Provedor == profintelISS && CodMunicipio != 3136702) || SemVersao(Provedor)) aVersao_.clear();
  aNameSpace_ = Um(Provedor, {proSimplISS, proEL, proSimplISSv2}) ? " " + NameSpaceDad : "";

  if (Provedor == proWebISS || Provedor == proWebISSv2) {
    IdLote = "Lote" + cnpj_ + IM + NumeroLote;
  } else if (FamiliaLote(Provedor)) {
    IdLote = "lote" + NumeroLote;
  } else if (Provedor == proAbaco) {
    IdLote = CodMunicipio == 1302603 ? "L" + NumeroLote : NumeroLote;
  } else if (Provedor == proSaatri) {
    IdLote = "Lote_" + NumeroLote + "_" + cnpj_;
  } else if (Provedor == ProTecnos) {
    long long n = 0;
    const auto r = std::from_chars(NumeroLote.data(), NumeroLote.data() + NumeroLote.size(), n);
    if (NumeroLote.empty() || r.ec != std::errc() || r.ptr != NumeroLote.data() + NumeroLote.size()) n = 1;
    char b[24];
    std::snprintf(b, sizeof b, "%016lld", n);
    IdLote = "1" + std::to_string(agora.date.year) + cnpj_ + b;
  } else if (Provedor == proEL) {
    const std::string s = std::string(15, '0') + fiscal::SomenteNumeros(NumeroRps) + SerieRps;
    IdLote = s.substr(s.size() - 15);
  } else if (Provedor == proSiam) {
    IdLote = "Lote_" + NumeroLote + "_" + t;
  } else {
    IdLote = NumeroLote;
  }
  aIdentificador_.clear();
  if (!Identificador.empty() && !Um(Provedor, {proGovBR, proPronim, proElotech, proSiapSistemas}))
    aIdentificador_ = " " + Identificador + "=\"" + IdLote + "\"";
  aIdentificadorCanc_ = Identificador.empty() ? "" : " " + Identificador + "=\"" + IdCanc + "\"";
  if (Provedor == proBetha || Provedor == proBethav2) Prefixo3.clear();
}

std::string TNFSeG::Concluir(bool vazio) {
  PossuiAlertas = !Gerador.ListaDeAlertas.empty();
  return vazio ? std::string() : Gerador.ArquivoFormatoXML;
}

void TNFSeG::GerarGrupoCpfCnpj(const std::string& doc, bool comGrupo, bool grupoCnpj) {
  if (!comGrupo) {
    Gerador.wCampo(tcStr, "", "Cnpj", 14, 14, 1, doc);
    return;
  }
  const char* grupo = grupoCnpj ? "Cnpj" : "CpfCnpj";
  Gerador.wGrupo(grupo);
  if (doc.size() > 11) {
    std::string d = doc;
    if (Provedor == proAdm) {
      const std::string n = fiscal::SomenteNumeros(doc);
      if (n.size() == 14)
        d = n.substr(0, 2) + "." + n.substr(2, 3) + "." + n.substr(5, 3) + "/" + n.substr(8, 4) + "-" + n.substr(12);
      else if (n.size() >= 11)
        d = n.substr(0, 3) + "." + n.substr(3, 3) + "." + n.substr(6, 3) + "-" + n.substr(9, 2);
    }
    Gerador.wCampo(tcStr, "", "Cnpj", 14, 18, 1, d);
  } else {
    Gerador.wCampo(tcStr, "", "Cpf", 11, 11, 1, doc);
  }
  Gerador.wGrupo(std::string("/") + grupo);
}

void TNFSeG::GerarChavesAdm() {
  Gerador.wCampo(tcStr, "", "Key", 6, 80, 1, Key);
  Gerador.wCampo(tcStr, "", "Auth", 6, 50, 1, Auth);
  Gerador.wCampo(tcStr, "", "RequestId", 6, 50, 1, RequestId);
}

void TNFSeG::GerarCabecalho() {
  Gerador.Prefixo.clear();
  Gerador.wGrupo("Cabecalho");
  if (Provedor == proCTA) Gerador.wCampo(tcStr, "", "TokenEnvio", 32, 32, 1, ChaveAcessoPrefeitura);
  Gerador.wCampo(tcStr, "", "CodCidade", 4, 4, 1, CodIBGEToCodSIAFI(CodMunicipio));
}

void TNFSeG::GerarCredenciaisSigep() {
  Gerador.Prefixo = Prefixo4;
  Gerador.wGrupo("credenciais");
  Gerador.wCampo(tcStr, "", "usuario", 1, 15, 1, UserWeb);
  Gerador.wCampo(tcStr, "", "senha", 1, 5, 1, SenhaWeb);
  Gerador.wCampo(tcStr, "", "chavePrivada", 1, 1, 1, ChaveAcessoPrefeitura);
  Gerador.wGrupo("/credenciais");
}

std::string TNFSeG::LoteEnviar() {
  MontarAtributos();
  Gerador.ArquivoFormatoXML.clear();
  fiscal::TGerador& g = Gerador;
  const std::string listaRps = "<" + Prefixo4 + "ListaRps>" + Notas + "</" + Prefixo4 + "ListaRps>";
  auto prestador = [&](bool imOpcional) {
    g.Prefixo = Prefixo4;
    g.wCampo(tcStr, "", "NumeroLote", 1, 15, 1, NumeroLote);
    g.wGrupo("Prestador");
    GerarGrupoCpfCnpj(cnpj_, true, false);
    g.wCampo(tcStr, "", "InscricaoMunicipal", 1, 15, imOpcional ? 0 : 1, IM);
    g.wGrupo("/Prestador");
    g.wCampo(tcInt, "", "QuantidadeRps", 1, 2, 1, std::int64_t{QtdeNotas});
    g.wTexto(listaRps);
    g.Prefixo = Prefixo3;
    g.wGrupo("/LoteRps");
  };
  switch (Provedor) {
    case proSmarAPDABRASF:
    case proActconv204:
    case proELv2:
    case proGiss:
    case proTcheInfov2:
      g.Prefixo = Prefixo3;
      g.wGrupo("LoteRps" + aIdentificador_ + aVersao_ + aNameSpace_);
      prestador(false);
      break;
    case proISSJoinville:
    case proAbacov2:
      g.wGrupo("LoteRps" + aVersao_ + aIdentificador_);
      prestador(true);
      break;
    case proIssDSF:
    case proCTA:
    case proSiat:
      GerarCabecalho();
      g.wCampo(tcStr, "", "CPFCNPJRemetente", 11, 14, 1, cnpj_);
      g.wCampo(tcStr, "", "RazaoSocialRemetente", 1, 14, 1, RazaoSocial);
      g.wCampo(tcStr, "", "transacao", 1, 14, 1, Booleano(Transacao));
      g.wCampo(tcDat, "", "dtInicio", 1, 10, 1, DataInicial);
      g.wCampo(tcDat, "", "dtFim", 1, 10, 1, DataFinal);
      g.wCampo(tcInt, "", "QtdRPS", 1, 14, 1, std::int64_t{QtdeNotas});
      g.wCampo(tcDe2, "", "ValorTotalServicos", 1, 14, 1, ValorTotalServicos.toDouble());
      g.wCampo(tcDe2, "", "ValorTotalDeducoes", 1, 14, 1, ValorTotalDeducoes.toDouble());
      g.wCampo(tcStr, "", "Versao", 1, 5, 1, VersaoXML);
      g.wCampo(tcStr, "", "MetodoEnvio", 1, 2, 1, std::string("WS"));
      g.wGrupo("/Cabecalho");
      g.wTexto("<Lote" + aIdentificador_ + ">" + Notas + "</Lote>");
      break;
    case proEquiplano:
      g.Prefixo.clear();
      g.wGrupo("lote");
      g.wCampo(tcStr, "", "nrLote", 1, 15, 1, NumeroLote);
      g.wCampo(tcInt, "", "qtRps", 1, 14, 1, std::int64_t{QtdeNotas});
      g.wCampo(tcStr, "", "nrVersaoXml", 1, 5, 1, VersaoXML);
      g.wGrupo("prestador");
      g.wCampo(tcStr, "", "nrCnpj", 14, 14, 1, cnpj_);
      g.wCampo(tcStr, "", "nrInscricaoMunicipal", 1, 15, 1, IM);
      g.wCampo(tcStr, "", "isOptanteSimplesNacional", 1, 14, 1, SimNaoToStr(OptanteSimples));
      g.wCampo(tcStr, "", "idEntidade", 1, 3, 1, CodIBGEToIdEntidade(CodMunicipio));
      g.wGrupo("/prestador");
      g.wTexto("<listaRps>" + Notas + "</listaRps>");
      g.wGrupo("/lote");
      break;
    case proAgili:
    case proAgiliv2: {
      const bool v1 = VersaoNFSe == ve100;
      if (v1) g.wCampo(tcStr, "", "UnidadeGestora", 14, 14, 1, cnpjPrefeitura_);
      g.Prefixo = Prefixo3;
      g.wGrupo("LoteRps");
      g.Prefixo = Prefixo4;
      g.wCampo(tcStr, "", "NumeroLote", 1, 15, 1, NumeroLote);
      if (v1) {
        g.wGrupo("IdentificacaoPrestador");
        g.wCampo(tcStr, "", "ChaveDigital", 1, 32, 1, ChaveAcessoPrefeitura);
      }
      GerarGrupoCpfCnpj(cnpj_, true, false);
      g.wCampo(tcStr, "", "InscricaoMunicipal", 1, 15, 1, IM);
      if (v1) g.wGrupo("/IdentificacaoPrestador");
      g.wCampo(tcInt, "", "QuantidadeRps", 1, 2, 1, std::int64_t{QtdeNotas});
      g.wTexto(listaRps);
      g.Prefixo = Prefixo3;
      g.wGrupo("/LoteRps");
      if (v1) g.wCampo(tcStr, "", "Versao", 4, 4, 1, std::string("1.00"));
      break;
    }
    case proEL:
      g.Prefixo.clear();
      g.wGrupo("LoteRps" + aNameSpace_);
      g.wCampo(tcStr, "", "Id", 13, 32, 1, IdLote);
      g.wCampo(tcStr, "", "NumeroLote", 1, 14, 1, NumeroLote);
      g.wCampo(tcInt, "", "QuantidadeRps", 1, 2, 1, std::int64_t{QtdeNotas});
      g.wGrupo("IdentificacaoPrestador");
      g.wCampo(tcStr, "", "CpfCnpj", 11, 14, 1, cnpj_);
      g.wCampo(tcStr, "", "IndicacaoCpfCnpj", 1, 1, 1, std::string(cnpj_.size() == 14 ? "2" : "1"));
      g.wCampo(tcStr, "", "InscricaoMunicipal", 1, 15, 1, IM);
      g.wGrupo("/IdentificacaoPrestador");
      g.wTexto("<ListaRps>" + Notas + "</ListaRps>");
      g.wGrupo("/LoteRps");
      break;
    case proInfisc:
    case proInfiscv11: {
      const rtl::DateTime a = Agora();
      char dh[32];
      std::snprintf(dh, sizeof dh, "%04d-%02d-%02d %02d:%02d:%02d", a.date.year, a.date.month, a.date.day, a.time.hour,
                    a.time.minute, a.time.second);
      g.Prefixo = Prefixo3;
      g.wGrupo("envioLote versao=\"1.0\"");
      g.wCampo(tcStr, "", "CNPJ", 1, 14, 1, cnpj_);
      g.wCampo(tcStr, "", "dhTrans", 1, 19, 1, std::string(dh));
      g.wTexto(Notas);
      g.wGrupo("/envioLote");
      break;
    }
    case proNFSeBrasil:
      g.Prefixo = Prefixo3;
      g.wGrupo("LoteRps codMunicipio=\"" + std::to_string(CodMunicipio) + "\"" + aVersao_ + aIdentificador_);
      g.Prefixo = Prefixo4;
      g.wCampo(tcStr, "", "NumeroLote", 1, 15, 1, NumeroLote);
      g.wCampo(tcStr, "", "Cnpj", 14, 14, 1, cnpj_);
      g.wCampo(tcStr, "", "InscricaoMunicipal", 1, 15, 1, IM);
      g.wCampo(tcInt, "", "QuantidadeRps", 1, 2, 1, std::int64_t{QtdeNotas});
      g.wTexto(listaRps);
      g.Prefixo = Prefixo3;
      g.wGrupo("/LoteRps");
      break;
    case proGoverna:
      g.Prefixo = Prefixo4;
      g.wGrupo("LoteRps");
      g.Prefixo = Prefixo3;
      g.wCampo(tcStr, "", "CodCadBic", 1, 15, 1, IM);
      g.wCampo(tcStr, "", "VrsArq", 1, 1, 1, std::string(CodMunicipio == 3104007 ? "4" : "1"));
      g.wCampo(tcStr, "", "ChvAcs", 30, 30, 1, ChaveAcessoPrefeitura);
      g.wTexto(Notas);
      g.Prefixo = Prefixo4;
      g.wGrupo("/LoteRps");
      break;
    case proSP:
    case proNotaBlu:
      g.Opcoes.SuprimirDecimais = true;
      g.wGrupo("Cabecalho" + aVersao_ + " xmlns=\"\"");
      g.wGrupo("CPFCNPJRemetente");
      g.wCampoCNPJCPF("", "", cnpj_);
      g.wGrupo("/CPFCNPJRemetente");
      g.wCampo(tcStr, "", "transacao", 1, 5, 0, Booleano(Transacao));
      g.wCampo(tcDat, "", "dtInicio", 1, 10, 1, DataInicial);
      g.wCampo(tcDat, "", "dtFim", 1, 10, 1, DataFinal);
      g.wCampo(tcInt, "", "QtdRPS", 1, 14, 1, std::int64_t{QtdeNotas});
      g.wCampo(tcDe2, "", "ValorTotalServicos", 1, 15, 1, ValorTotalServicos.toDouble());
      g.wCampo(tcDe2, "", "ValorTotalDeducoes", 1, 15, 1, ValorTotalDeducoes.toDouble());
      g.wGrupo("/Cabecalho");
      g.wTexto(Notas);
      g.Opcoes.SuprimirDecimais = false;
      break;
    case proCONAM: {
      g.Opcoes.DecimalChar = ',';
      g.Prefixo.clear();
      g.wGrupo("Sdt_processarpsin xmlns=\"NFe\"");
      g.wGrupo("Login");
      g.wTexto("<CodigoUsuario>" + fiscal::EscaparTextoXML(UserWeb) + "</CodigoUsuario>");
      g.wTexto("<CodigoContribuinte>" + fiscal::EscaparTextoXML(SenhaWeb) + "</CodigoContribuinte>");
      g.wGrupo("/Login");
      g.wGrupo("SDTRPS");
      const bool temData = !DataInicial.isNull();
      g.wCampo(tcStr, "", "Ano", 1, 4, 0, temData ? std::to_string(DataInicial.date.year) : std::string());
      g.wCampo(tcStr, "", "Mes", 1, 2, 0, temData ? Dois(DataInicial.date.month) : std::string());
      g.wCampo(tcStr, "", "CPFCNPJ", 1, 14, 0, cnpj_);
      g.wCampo(tcStr, "", "DTIni", 1, 10, 0, DataBR(DataInicial));
      g.wCampo(tcStr, "", "DTFin", 1, 10, 0, DataBR(DataFinal));
      if (OptanteSimples == snSim) {
        g.wCampo(tcInt, "", "TipoTrib", 1, 1, 0, std::int64_t{4});
        g.wCampo(tcStr, "", "DtAdeSN", 1, 10, 0, DataBR(DataOptanteSimples));
        g.wCampo(tcDe2, "", "AlqIssSN_IP", 1, 6, 0, AliquotaSN.toDouble());
      } else {
        int tipo = 0;
        switch (ExigibilidadeISS) {
          case exiExigivel: tipo = 1; break;
          case exiNaoIncidencia:
          case exiIsencao:
          case exiImunidade: tipo = 2; break;
          case exiSuspensaDecisaoJudicial:
          case exiSuspensaProcessoAdministrativo: tipo = 3; break;
          case exiExportacao: tipo = 5; break;
          case exiISSFixo: break;
        }
        if (tipo) g.wCampo(tcInt, "", "TipoTrib", 1, 1, 0, std::int64_t{tipo});
      }
      g.wCampo(tcStr, "", "Versao", 1, 4, 0, std::string("2.00"));
      g.wGrupo("Reg20");
      g.wTexto(Notas);
      g.wGrupo("/Reg20");
      g.wGrupo("Reg90");
      g.wCampo(tcStr, "", "QtdRegNormal", 1, 5, 1, std::to_string(QtdeNotas));
      g.wCampo(tcDe2, "", "ValorNFS", 1, 16, 1, ValorTotalServicos.toDouble());
      g.wCampo(tcDe2, "", "ValorISS", 1, 16, 1, ValorIss.toDouble());
      g.wCampo(tcDe2, "", "ValorDed", 1, 16, 1, ValorTotalDeducoes.toDouble());
      g.wCampo(tcDe2, "", "ValorIssRetTom", 1, 16, 1, ValorIssRetido.toDouble());
      g.wCampo(tcDe2, "", "ValorTributos", 1, 16, 1, ValorTotalTributos.toDouble());
      g.wCampo(tcStr, "", "QtdReg30", 1, 5, 1, std::to_string(QtdTributos));
      g.wGrupo("/Reg90");
      g.wGrupo("/SDTRPS");
      g.wGrupo("/Sdt_processarpsin");
      break;
    }
    case proAssessorPublico: {
      const rtl::DateTime a = Agora();
      const std::string w = "<NFSE><IDENTIFICACAO><MESCOMP>" + Dois(a.date.month) + "</MESCOMP><ANOCOMP>" +
                            std::to_string(a.date.year) + "</ANOCOMP><INSCRICAO>" + IM + "</INSCRICAO><VERSAO>" +
                            VersaoXML + "</VERSAO></IDENTIFICACAO><NOTAS>" + Notas + "</NOTAS></NFSE>";
      g.wGrupo("Nfse.Execute xmlns=\"nfse\"");
      g.wCampo(tcStr, "", "Operacao", 1, 1, 1, std::string("1"));
      g.wCampo(tcStr, "", "Usuario", 1, 1, 1, UserWeb);
      g.wCampo(tcStr, "", "Senha", 1, 1, 1, SenhaWeb);
      g.wCampo(tcStr, "", "Webxml", 1, 1, 1, w);
      g.wGrupo("/Nfse.Execute");
      break;
    }
    case proSMARAPD:
    case proIPM:
    case proGiap: g.wTexto(Notas); break;
    case proGeisWeb:
      g.wCampo(tcStr, "", "CnpjCpf", 1, 15, 1, cnpj_);
      g.wCampo(tcStr, "", "NumeroLote", 1, 15, 1, NumeroLote);
      g.wTexto(Notas);
      break;
    default:
      if (Provedor == proSigep) GerarCredenciaisSigep();
      if (Provedor == proElotech) {
        g.Prefixo = Prefixo4;
        g.wGrupo("IdentificacaoRequerente");
        GerarGrupoCpfCnpj(cnpj_, true, false);
        g.wCampo(tcStr, "", "InscricaoMunicipal", 1, 15, 1, IM);
        g.wCampo(tcStr, "", "Senha", 1, 5, 1, SenhaWeb);
        g.wCampo(tcStr, "", "Homologa", 1, 5, 0, Booleano(Transacao));
        g.wGrupo("/IdentificacaoRequerente");
      }
      g.Prefixo = Prefixo3;
      if (Provedor == proCoplan || Provedor == proSIAPNet)
        g.wGrupo("LoteRps" + aVersao_ + aIdentificador_);
      else
        g.wGrupo("LoteRps" + aIdentificador_ + aVersao_ + aNameSpace_);
      g.Prefixo = Prefixo4;
      g.wCampo(tcStr, "", "NumeroLote", 1, 15, 1, NumeroLote);
      GerarGrupoCpfCnpj(cnpj_, VersaoNFSe != ve100 || Provedor == proISSNet, Provedor == proSiapSistemas);
      if (!(Provedor == proBetha && IM.empty())) g.wCampo(tcStr, "", "InscricaoMunicipal", 1, 15, 1, IM);
      if (Provedor == proAdm) {
        GerarChavesAdm();
        g.wCampo(tcInt, "", "QuantidadeRps", 1, 2, 1, std::int64_t{QtdeNotas});
        g.wCampo(tcInt, "", "Resposta", 1, 1, 1, std::int64_t{Resposta});
      } else {
        g.wCampo(tcInt, "", "QuantidadeRps", 1, 2, 1, std::int64_t{QtdeNotas});
      }
      g.wTexto(listaRps);
      g.Prefixo = Prefixo3;
      g.wGrupo("/LoteRps");
  }
  return Gerador.ArquivoFormatoXML;
}

std::string TNFSeG::Gera_DadosMsgEnviarLote() {
  LoteEnviar();
  return Concluir(Provedor == proNenhum);
}

std::string TNFSeG::Gera_DadosMsgEnviarSincrono() {
  LoteEnviar();
  return Concluir(Um(Provedor, {proNenhum, proTiplan, proISSNet, proWebISS, proGINFES, proProdemge, proAbaco, proBetha,
                                proEquiplano, proISSIntel, proGovBR, proRecife, proSimplISS, proThema, proRJ,
                                proPublica, proBetim, proFISSLex, proGoiania, proIssCuritiba, proBHISS, proNatal,
                                proProdata, proAgili, proFreire, proSpeedGov, proPronim, proSalvador, proDBSeller,
                                proLexsom, proABRASFv1, proABRASFv2, proNFSeBrasil, proTinus}));
}

std::string TNFSeG::Gera_DadosMsgGerarNFSe() {
  MontarAtributos();
  Gerador.ArquivoFormatoXML.clear();
  fiscal::TGerador& g = Gerador;
  switch (Provedor) {
    case proWebISS:
    case proBHISS:
      g.wGrupo("LoteRps" + aIdentificador_ + aVersao_);
      g.Prefixo = Prefixo4;
      g.wCampo(tcStr, "", "NumeroLote", 1, 15, 1, NumeroLote);
      g.wCampo(tcStr, "", "Cnpj", 14, 14, 1, cnpj_);
      g.wCampo(tcStr, "", "InscricaoMunicipal", 1, 15, 1, IM);
      g.wCampo(tcInt, "", "QuantidadeRps", 1, 2, 1, std::int64_t{QtdeNotas});
      g.wTexto("<" + Prefixo4 + "ListaRps>" + Notas + "</" + Prefixo4 + "ListaRps>");
      g.Prefixo = Prefixo3;
      g.wGrupo("/LoteRps");
      break;
    case proIssDSF:
    case proEquiplano:
    case proEL:
    case proInfisc:
    case proInfiscv11:
    case proSiat: break;
    case proAgili:
      g.wCampo(tcStr, "", "UnidadeGestora", 14, 14, 1, cnpjPrefeitura_);
      g.wTexto(Notas);
      break;
    case proSP:
    case proNotaBlu:
      g.wGrupo("Cabecalho" + aVersao_ + " xmlns=\"\"");
      g.wGrupo("CPFCNPJRemetente");
      g.wCampoCNPJCPF("", "", cnpj_);
      g.wGrupo("/CPFCNPJRemetente");
      g.wGrupo("/Cabecalho");
      g.wTexto(Notas);
      break;
    case proSigep:
      GerarCredenciaisSigep();
      g.wTexto(Notas);
      break;
    case proSiapSistemas: {
      auto trocarPrimeiro = [this](const std::string& de, const std::string& para) {
        if (const auto p = Notas.find(de); p != std::string::npos) Notas.replace(p, de.size(), para);
      };
      trocarPrimeiro("<Rps><InfDeclaracao", "<LoteRps><InfDeclaracao");
      trocarPrimeiro("Servico></Rps>", "Servico></LoteRps>");
      g.wTexto(Notas);
      break;
    }
    default: g.wTexto(Notas);
  }
  return Concluir(Um(Provedor, {proNenhum, proTiplan, proISSNet, proGINFES, proIssDSF, proProdemge, proAbaco, proBetha,
                                proEquiplano, proISSIntel, proGovBR, proSimplISS, proThema, proRJ, proBetim,
                                proFISSLex, proIssCuritiba, proNatal, proSpeedGov, proPronim, proActcon, proInfisc,
                                proSalvador, proDBSeller, proLexsom, proABRASFv1, proABRASFv2, proNFSeBrasil, proTinus,
                                proSiam, proInfiscv11, proDSFSJC, proSiat}));
}

}  // namespace nfse::legado
