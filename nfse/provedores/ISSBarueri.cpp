// ISSBarueri: no XML RPS; each RPS is a remittance file of fixed-width text lines
// (layout "PMB002": header 1, detail 2, retained taxes 3, trailer 9), every line ended by
// CR LF. The return file of the service is read back by its own record lines (1 header,
// 2 note, 3 service item, 4 other values).
#include <vector>

#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXGravarXml.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXProviderProprio.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/RUDaNFSeXWebservice.h"
#include "nfse/provedores/TextoDeChave.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

namespace nfse {
namespace {

// Widths count characters, not bytes: a field with accented letters has more bytes.
std::u32string Caracteres(const std::string& t) { return rtl::Utf8ToU32(t); }

// Left-aligned, blanks after, cut to `n` characters.
std::string Esquerda(const std::string& t, std::size_t n) {
  std::u32string c = Caracteres(t);
  c.resize(n, U' ');
  return rtl::U32ToUtf8(c);
}
// Right-aligned, `preenche` in front, cut to the first `n` characters.
std::string Direita(const std::string& t, std::size_t n, char32_t preenche) {
  std::u32string c = Caracteres(t);
  if (c.size() >= n) return rtl::U32ToUtf8(c.substr(0, n));
  return rtl::U32ToUtf8(std::u32string(n - c.size(), preenche) + c);
}
// An amount times 100 in the general floating-point text, zeros in front up to 15.
std::string Dinheiro(Decimal v) { return Direita(rtl::FloatToStr(v.toDouble() * 100), 15, U'0'); }

// Characters `pos` (from 1) to `pos + n - 1` of a line, trimmed.
std::string Campo(const std::u32string& linha, std::size_t pos, std::size_t n) {
  if (pos - 1 >= linha.size()) return "";
  return rtl::Trim(rtl::U32ToUtf8(linha.substr(pos - 1, n)));
}
// A "YYYYMMDD" date and an optional "HHMMSS" time; a field that is no date gives none.
rtl::DateTime DataDe(const std::string& data, const std::string& hora) {
  if (data.size() != 8 || Digitos(data) != data) return {};
  rtl::DateTime d{{std::stoi(data.substr(0, 4)), std::stoi(data.substr(4, 2)), std::stoi(data.substr(6, 2))}, {}};
  if (hora.size() == 6 && Digitos(hora) == hora)
    d.time = {std::stoi(hora.substr(0, 2)), std::stoi(hora.substr(2, 2)), std::stoi(hora.substr(4, 2)), 0};
  return d;
}
// A whole number of cents (or hundredths) as the value; `padrao` when it is no number.
Decimal Centesimos(const std::string& t, Decimal padrao) {
  if (t.empty() || Digitos(t) != t || t.size() > 18) return padrao;
  return Decimal::fromRaw(std::stoll(t) * 100);
}

class TNFSeW_ISSBarueri : public TNFSeWClass {
 public:
  using TNFSeWClass::TNFSeWClass;

  bool GerarXml() override {
    Configuracao();
    Gerador.Opcoes.QuebraLinha = provider_.ConfigGeral().QuebradeLinha;
    Gerador.ListaDeAlertas.clear();
    Gerador.ArquivoFormatoXML.clear();
    ConteudoTxt.clear();
    auto& n = *NFSe;
    if (n.IdentificacaoRemessa.empty()) n.IdentificacaoRemessa = n.IdentificacaoRps.Numero;
    const bool cancelado = n.StatusRps == srCancelado;
    linhas_.clear();
    linhas_.push_back(GerarCabecalho(cancelado ? rtl::FormatDateTime("yyyymmddzzz", provider_.Owner().Relogio()) : n.IdentificacaoRemessa));
    linhas_.push_back(GerarDetalheRps());
    GerarOutrosValores();
    linhas_.push_back(GerarRodape());
    for (const auto& l : linhas_) ConteudoTxt += l + "\r\n";
    return true;
  }

 private:
  std::vector<std::string> linhas_;

  Decimal Retencoes() const {
    const auto& v = NFSe->Servico.Valores;
    return v.ValorIr + v.ValorPis + v.ValorCofins + v.ValorCsll;
  }

  std::string GerarCabecalho(const std::string& remessa) const {
    return "1" + Esquerda(NFSe->Prestador.IdentificacaoPrestador.InscricaoMunicipal, 7) + "PMB002" + Direita(remessa, 11, U'0');
  }

  // "2" outside the municipality (a company from elsewhere or abroad), "1" inside.
  std::string LocalPrestacaoToStr(TTipoPessoa t) const { return t == tpPJforaMunicipio || t == tpPJforaPais ? "2" : "1"; }

  std::string Endereco() const {
    const auto& e = NFSe->Tomador.Endereco;
    return Esquerda(e.Endereco, 75) + Esquerda(e.Numero, 9) + Esquerda(e.Complemento, 30) + Esquerda(e.Bairro, 40) +
           Esquerda(e.xMunicipio, 40) + Esquerda(e.UF, 2) + Esquerda(e.CEP, 8);
  }

  std::string GerarDetalheRps() const {
    const auto& n = *NFSe;
    const auto& s = n.Servico;
    const auto& t = n.Tomador;
    const bool cancelado = n.StatusRps == srCancelado;
    const auto& itens = s.ItemServico;
    const long long quantidade = itens.Count() > 1 ? static_cast<long long>(itens[0].Quantidade.toDouble()) : 1;
    const std::size_t documento = Caracteres(t.IdentificacaoTomador.CpfCnpj).size();
    std::string l = "2";
    l += "RPS  " + Esquerda(n.IdentificacaoRps.Serie, 4) + std::string(5, ' ') + "000" +
         Direita(n.IdentificacaoRps.Numero, 7, U'0') + rtl::FormatDateTime("yyyymmdd", n.DataEmissaoRps) +
         rtl::FormatDateTime("hhnnss", n.DataEmissaoRps) + (cancelado ? "C" : "E");
    if (cancelado)
      l += Esquerda(n.CodigoCancelamento, 2) + Esquerda(n.Numero, 7) + Esquerda(n.SeriePrestacao, 5) +
           Esquerda(rtl::FormatDateTime("yyyymmdd", n.DataEmissao), 8) + Esquerda(n.MotivoCancelamento, 180);
    else
      l += std::string(202, ' ');
    l += Esquerda(s.CodigoTributacaoMunicipio, 9) + LocalPrestacaoToStr(t.IdentificacaoTomador.Tipo) +
         (s.PrestadoEmViasPublicas ? "1" : "2") + Endereco() + Direita(std::to_string(quantidade), 6, U'0') +
         Dinheiro(s.Valores.ValorServicos) + std::string(5, ' ') + Dinheiro(Retencoes()) + (documento >= 11 ? "2" : "1") +
         std::string(3, ' ') + "2" + (documento > 11 ? "2" : "1") + Direita(t.IdentificacaoTomador.CpfCnpj, 14, U' ') +
         Esquerda(t.RazaoSocial, 60) + Endereco() + Esquerda(t.Contato.Email, 152) + std::string(36, ' ') +
         Esquerda(s.Discriminacao, 1000);
    return l;
  }

  // One line per retained tax above zero, in the order IR, PIS, COFINS, CSLL.
  void GerarOutrosValores() {
    const auto& v = NFSe->Servico.Valores;
    const std::tuple<const char*, TnfseSimNao, Decimal> impostos[] = {
        {"01", v.RetidoIr, v.ValorIr}, {"02", v.RetidoPis, v.ValorPis}, {"03", v.RetidoCofins, v.ValorCofins},
        {"04", v.RetidoCsll, v.ValorCsll}};
    for (const auto& [codigo, retido, valor] : impostos)
      if (retido == snSim && valor.isPositive()) linhas_.push_back(std::string("3") + codigo + Dinheiro(valor));
  }

  std::string GerarRodape() const {
    return "9" + Esquerda(std::to_string(linhas_.size() + 1), 7) + Dinheiro(NFSe->Servico.Valores.ValorServicos) +
           Dinheiro(Retencoes());
  }
};

class TNFSeR_ISSBarueri : public TNFSeRClass {
 public:
  using TNFSeRClass::TNFSeRClass;

  bool LerXml() override {
    Configuracao();
    quebraDeLinha_ = provider_.ConfigGeral().QuebradeLinha;
    if (Arquivo.empty()) throw fiscal::ERUDaDFeException("Arquivo XML não carregado.");
    CarregarIniParamsTab();
    *NFSe = TNFSe{};
    tpXML = txmlNFSe;
    std::size_t inicio = 0;
    while (inicio <= Arquivo.size()) {
      std::size_t fim = Arquivo.find('\n', inicio);
      if (fim == std::string::npos) fim = Arquivo.size();
      std::string texto = Arquivo.substr(inicio, fim - inicio);
      if (!texto.empty() && texto.back() == '\r') texto.pop_back();
      LerLinha(Caracteres(texto));
      inicio = fim + 1;
    }
    return true;
  }

 private:
  void LerLinha(const std::u32string& l) {
    if (l.empty()) return;
    auto& n = *NFSe;
    switch (l[0]) {
      case U'1': {
        const std::string texto = rtl::U32ToUtf8(l);
        const auto p = texto.find("PMB002");
        if (p != std::string::npos) {
          std::string id = texto.substr(p);
          TrocarTodas(id, "PMB002", "");
          n.IdentificacaoRps.Numero = rtl::Trim(id);
        }
        n.Prestador.IdentificacaoPrestador.InscricaoMunicipal = Campo(l, 2, 7);
        break;
      }
      case U'2': LerRegistroNFSe(l); break;
      case U'3': LerRegistroServico(l); break;
      case U'4': LerRegistroOutrosValores(l); break;
      default: break;
    }
  }

  void LerRegistroNFSe(const std::u32string& l) {
    auto& n = *NFSe;
    n.Numero = Campo(l, 7, 6);
    n.DataEmissao = DataDe(Campo(l, 13, 8), Campo(l, 21, 6));
    n.CodigoVerificacao = Campo(l, 27, 24);
    n.IdentificacaoRps.Serie = Campo(l, 51, 4);
    n.IdentificacaoRps.Numero = Campo(l, 55, 10);
    bool ok = false;
    n.TipoTributacaoRPS = provider_.StrToTipoTributacaoRPS(ok, Campo(l, 65, 1));
    n.Servico.Valores.IssRetido = Campo(l, 66, 1) == "S" ? stRetencao : stNormal;
    n.SituacaoNfse = Campo(l, 67, 1) == "C" ? snCancelado : snNormal;
    if (const std::string c = Campo(l, 68, 8); !c.empty()) {
      n.NfseCancelamento.Sucesso = true;
      n.NfseCancelamento.DataHora = DataDe(c, "");
    }
    auto& t = n.Tomador;
    t.IdentificacaoTomador.CpfCnpj = Campo(l, 94, 14);
    t.RazaoSocial = Campo(l, 108, 100);
    t.Endereco.Endereco = Campo(l, 208, 100);
    t.Endereco.Numero = Campo(l, 308, 9);
    t.Endereco.Complemento = Campo(l, 317, 20);
    t.Endereco.Bairro = Campo(l, 337, 40);
    t.Endereco.xMunicipio = Campo(l, 377, 40);
    t.Endereco.UF = Campo(l, 417, 2);
    t.Endereco.CEP = Campo(l, 419, 8);
    t.Endereco.xPais = Campo(l, 427, 50);
    t.Contato.Email = Campo(l, 477, 152);
    std::string discriminacao = Campo(l, 629, 1000);
    TrocarTodas(discriminacao, "|", "\r\n");
    n.Servico.Discriminacao = discriminacao;
  }

  void LerRegistroServico(const std::u32string& l) {
    auto& s = NFSe->Servico;
    auto& item = s.ItemServico.New();
    const std::string quantidade = Campo(l, 2, 6);
    item.Quantidade = !quantidade.empty() && Digitos(quantidade) == quantidade && quantidade.size() < 18
                          ? Decimal::fromInt(std::stoll(quantidade))
                          : Decimal::fromInt(1);
    const std::string descricao = Campo(l, 8, 60);
    item.Descricao = chave::ComQuebras(descricao, quebraDeLinha_);
    s.Descricao = descricao;
    item.CodServ = s.CodigoMunicipio = Campo(l, 68, 9);
    item.ValorUnitario = Centesimos(Campo(l, 77, 15), {});
    item.Aliquota = s.Valores.Aliquota = Centesimos(Campo(l, 92, 4), {});
    item.ValorTotal = item.Quantidade.times(item.ValorUnitario, 4);
    if (s.Valores.IssRetido == stRetencao) s.Valores.ValorIssRetido = item.ValorISS;
  }

  // Retained federal taxes by code; any other code (the municipality's "VN") is the
  // first item's total. The line belongs to a service item read before it.
  void LerRegistroOutrosValores(const std::u32string& l) {
    auto& s = NFSe->Servico;
    if (s.ItemServico.Count() == 0)
      throw ERUDaNFSeException("Linha de outros valores sem item de serviço antes dela.");
    auto& item = s.ItemServico[0];
    const std::string codigo = Campo(l, 2, 2);
    const Decimal valor = Centesimos(Campo(l, 4, 15), {});
    if (codigo == "01") s.Valores.ValorIr = item.ValorIRRF = valor;
    else if (codigo == "02") s.Valores.ValorPis = item.ValorPIS = valor;
    else if (codigo == "03") s.Valores.ValorCofins = item.ValorCOFINS = valor;
    else if (codigo == "04") s.Valores.ValorCsll = item.ValorCSLL = valor;
    else item.ValorTotal = valor;
  }
};

class TRUDaNFSeProviderISSBarueri : public TRUDaNFSeProviderProprio {
 public:
  using TRUDaNFSeProviderProprio::TRUDaNFSeProviderProprio;
  void Configuracao() override {
    TRUDaNFSeProviderProprio::Configuracao();
    auto& g = ConfigGeral();
    g.Identificador.clear();
    g.UseCertificateHTTP = true;
    g.ModoEnvio = meLoteAssincrono;
    g.ConsultaNFSe = false;
    g.FormatoArqRecibo = tfaTxt;
    auto& s = g.ServicosDisponibilizados;
    s.EnviarLoteAssincrono = s.ConsultarSituacao = s.ConsultarLote = s.ConsultarServicoTomado = s.CancelarNfse = true;
    ConfigSchemas().Validar = false;
  }

  std::string TipoTributacaoRPSToStr(TTipoTributacaoRPS v) override {
    switch (v) {
      case ttTribnoMun: return "1";
      case ttTribforaMun: return "2";
      case ttTribnoMunIsento: return "3";
      case ttTribnoMunSuspensa: return "4";
      default: return "";
    }
  }
  TTipoTributacaoRPS StrToTipoTributacaoRPS(bool& ok, const std::string& s) override {
    ok = true;
    if (s == "1") return ttTribnoMun;
    if (s == "2") return ttTribforaMun;
    if (s == "3") return ttTribnoMunIsento;
    if (s == "4") return ttTribnoMunSuspensa;
    ok = false;
    return ttTribnoMun;
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_ISSBarueri>(*this); }
  std::unique_ptr<TNFSeRClass> CriarLeitorXml(TNFSe&) override { return std::make_unique<TNFSeR_ISSBarueri>(*this); }
  std::string AjustarTagRps(const std::string& xml) override { return xml; }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    return std::make_unique<TRUDaNFSeXWebserviceSoap12>(Owner(), metodo, GetWebServiceURL(metodo), "POST",
                                                        "application/soap+xml");
  }
};

}  // namespace

NFSE_PROVEDOR(ISSBarueri) { return RegistrarProvider<TRUDaNFSeProviderISSBarueri>(proISSBarueri); }

}  // namespace nfse
