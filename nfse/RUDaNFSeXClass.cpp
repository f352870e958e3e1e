/*
 * Implements the few operations of the invoice record: the note's total, the reset of its fields,
 * and the public link built from a URL template. LinkNFSe first completes the caller's parameter
 * object from the record, then picks the template of the chosen environment and swaps each
 * %marker% for its value through the local helpers. The issue date has a step of its own, since
 * its marker carries a mask that FormatarData expands. Only Clear changes the record.
 */
#include "nfse/RUDaNFSeXClass.h"

#include "nfse/RUDaNFSeXTexto.h"

#include <cctype>
#include <charconv>

namespace nfse {

Decimal ServicosMenosDescontos(const TValores& v) {
  return v.ValorServicos - v.DescontoCondicionado - v.DescontoIncondicionado;
}

Decimal ValorTotalDaNota(const TValores& v) {
  // Services of 1000 with discounts of 50 and 20 give 930 when the field is zero; a stored total
  // of 950 is returned untouched.
  return v.ValorTotalNotaFiscal.isZero() ? ServicosMenosDescontos(v) : v.ValorTotalNotaFiscal;
}

std::string DecimalCurto(Decimal v) {
  // The text carries all the decimal places, so the point stops the stripping of zeros: "100.0000"
  // becomes "100." and then "100", and zero ends as "0", not as empty text.
  std::string s = v.plain(Decimal::kPlaces);
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

void TNFSe::Clear() {
  NomeArq.clear();
  IdentificacaoRps.Tipo = trRPS;
  DataEmissao = {};
  NaturezaOperacao = no1;
  RegimeEspecialTributacao = retNenhum;
  OptanteSimplesNacional = snNao;
  OptanteMEISimei = snNao;
  IncentivadorCultural = snNao;
  StatusRps = srNormal;
  // Assigning {} brings back the type's own initialisers, so Numero and Serie become empty and
  // Tipo returns to trRPS.
  RpsSubstituido = {};
  SituacaoNfse = snNormal;
  NfseCancelamento.DataHora = {};
  NfseSubstituidora.clear();
  Numero.clear();
  CodigoVerificacao.clear();
  Competencia = {};
  NfseSubstituida.clear();
  OutrasInformacoes.clear();
  InformacoesComplementares.clear();
  ValorCredito = {};
  TipoEmissao = teNormalNFSe;
  EmpreitadaGlobal = EgOutros;
  ModeloNFSe.clear();
  Canhoto = tcNenhum;
  LogradouLocalPrestacaoServico = llpTomador;
  Servico.ItemServico.Clear();
  Servico.Deducao.Clear();
  CondicaoPagamento.Parcelas.Clear();
  Quartos.Clear();
  email.Clear();
  Despesa.Clear();
  Genericos.Clear();
  verAplic.clear();
  OptanteSN = osnNaoOptante;
  RegimeApuracaoSN = raFederaisMunicipalpeloSN;
}

namespace {

// Bytes from 0x80 up are dropped, not transliterated: with minusculas set, "São Paulo" gives
// "sopaulo".
std::string SoAlfanum(const std::string& s, bool minusculas) {
  std::string r;
  for (unsigned char c : s)
    if (c < 0x80 && std::isalnum(c)) r += minusculas ? static_cast<char>(std::tolower(c)) : static_cast<char>(c);
  return r;
}



std::string CnpjComMascara(const std::string& valor) {
  std::string d = Digitos(valor);
  if (d.empty()) return "";
  if (d.size() == 14)
    return d.substr(0, 2) + "." + d.substr(2, 3) + "." + d.substr(5, 3) + "/" + d.substr(8, 4) + "-" + d.substr(12, 2);
  if (d.size() < 11) d.insert(0, 11 - d.size(), '0');
  // Guarantees the eleven characters the cuts below rely on. "191" was padded to "00000000191" and
  // comes out as "000.000.001-91".
  d.resize(11);
  return d.substr(0, 3) + "." + d.substr(3, 3) + "." + d.substr(6, 3) + "-" + d.substr(9, 2);
}

std::string Preenchido(int v, std::size_t largura) {
  std::string s = std::to_string(v);
  if (s.size() < largura) s.insert(0, largura - s.size(), '0');
  return s;
}

// A date-time mask over the date part alone: d, dd, m, mm, yy, yyyy in either case; time
// letters give zeros; anything else is copied.
std::string FormatarData(const std::string& mascara, const rtl::Date& d) {
  std::string r;
  // Each turn takes a whole run of one letter, and the run's length picks the form: for 5 March
  // 2024, "DD/MM/YYYY" gives "05/03/2024" and "d/m/yy" gives "5/3/24".
  for (std::size_t i = 0; i < mascara.size();) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(mascara[i])));
    std::size_t n = 1;
    while (i + n < mascara.size() && std::tolower(static_cast<unsigned char>(mascara[i + n])) == c) ++n;
    switch (c) {
      case 'd': r += n == 1 ? std::to_string(d.day) : Preenchido(d.day, 2); break;
      case 'm': r += n == 1 ? std::to_string(d.month) : Preenchido(d.month, 2); break;
      case 'y': r += n <= 2 ? Preenchido(d.year % 100, 2) : Preenchido(d.year, 4); break;
      case 'h': case 'n': case 's': case 'z': r += std::string(n == 1 ? 1 : n, '0'); break;
      default: r += mascara.substr(i, n); break;
    }
    i += n;
  }
  return r;
}

void Trocar(std::string& s, const std::string& de, const std::string& para) {
  // An empty search text matches at every position, so the loop would never end. The search
  // resumes after the inserted text, so a value that contains its own marker is not replaced
  // again.
  if (de.empty()) return;
  for (std::size_t p = s.find(de); p != std::string::npos; p = s.find(de, p + para.size())) s.replace(p, de.size(), para);
}

}  // namespace

std::string TNFSe::LinkNFSe(TLinkNFSeParam* param) const {
  if (!param) return "";
  auto& p = *param;
  if (p.CodVerificacao.empty()) p.CodVerificacao = CodigoVerificacao;
  if (p.NumNFSe.empty()) p.NumNFSe = Numero;
  if (p.ChaveAcesso.empty()) p.ChaveAcesso = ChaveAcesso;
  if (p.ValorServico.empty()) p.ValorServico = DecimalCurto(Servico.Valores.ValorLiquidoNfse);
  if (p.CNPJ.empty()) p.CNPJ = Prestador.IdentificacaoPrestador.CpfCnpj;
  if (p.InscMun.empty()) p.InscMun = Prestador.IdentificacaoPrestador.InscricaoMunicipal;

  std::string url = p.Ambiente != 0 ? p.HomLinkURL : p.ProLinkURL;
  // The parameter object has been completed by now, so the caller finds the values there even when
  // no link comes back.
  if (url.empty()) return "";
  // Both percent signs belong to the marker, which keeps %CodVerif% from matching the start of
  // %CodVerifSoAlfanum%.
  Trocar(url, "%CodVerif%", CodificarUrl(p.CodVerificacao));
  Trocar(url, "%CodVerifSoAlfanum%", SoAlfanum(p.CodVerificacao, false));
  Trocar(url, "%NumeroNFSe%", CodificarUrl(p.NumNFSe));
  Trocar(url, "%ChaveAcesso%", CodificarUrl(p.ChaveAcesso));
  Trocar(url, "%ValorServico%", CodificarUrl(p.ValorServico));
  Trocar(url, "%Cnpj%", CodificarUrl(p.CNPJ));
  Trocar(url, "%CnpjComMascara%", CnpjComMascara(p.CNPJ));  // digits and the mask only
  Trocar(url, "%InscMunic%", CodificarUrl(p.InscMun));
  Trocar(url, "%xMunicipio%", SoAlfanum(p.xMunicipio, true));
  const std::string abre = "%DataEmissao:";
  const auto inicio = url.find(abre);
  if (inicio != std::string::npos) {
    // The search starts past the opening text; for "%DataEmissao:DDMMYY%" at position 0 it finds
    // 19, so the mask is the six characters from 13. A marker that is never closed stays as it is.
    const auto fim = url.find('%', inicio + abre.size());
    if (fim != std::string::npos) {
      std::string mascara = url.substr(inicio + abre.size(), fim - inicio - abre.size());
      const std::string marcador = url.substr(inicio, fim - inicio + 1);
      if (mascara.empty()) mascara = "DD/MM/YYYY";
      Trocar(url, marcador, FormatarData(mascara, DataEmissao.date));  // the mask is the template's own
    }
  }
  return url;
}

}  // namespace nfse
