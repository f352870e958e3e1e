/*
 * Numbers a sale's service note (RPS) and fills the NFS-e component with it. ReservaRPS comes
 * first and ties a number, series and lot to the sale in tnfsereservada; AlimentaNFSeX takes that
 * reservation and builds the note from the sale, customer, company and tnfse rows; MarcaRPSEnviado
 * flags the reservation, and a later ReservaRPS call for the same sale reports the flag back. ISS
 * amounts are computed exactly by percentual as decimal text and rounded on that text by
 * arredonda, so binary floating point takes no part; the two functions on double share the same
 * text rounding.
 */
#include "sales/fiscal/RPSVenda.h"

#include <charconv>
#include <stdexcept>

#include "lib/ConsultaCampo.h"
#include "lib/text_helpers.h"
#include "nfse/RUDaNFSeX.h"
#include "platform/db/db.h"
#include "platform/rtl/decimal.h"
#include "platform/rtl/format.h"
#include "platform/ui/messages.h"

namespace vendas::fiscal {

namespace {

enum class Regra { Primeira, Paridade, Corte };

// `texto` ("-12.3456", point as separator) at `n` decimals by the rule.
std::string arredonda(const std::string& texto, int n, Regra regra) {
  const bool negativo = !texto.empty() && texto[0] == '-';
  const std::string corpo = negativo ? texto.substr(1) : texto;
  const auto ponto = corpo.find('.');
  if (ponto == std::string::npos) return texto;
  const std::string inteiro = corpo.substr(0, ponto), fracao = corpo.substr(ponto + 1);
  if (fracao.size() <= static_cast<std::size_t>(n)) return texto;
  const char d = fracao[n];
  bool sobe = false;  // one more unit in the last kept place
  // Only the first dropped digit counts. At two decimals 6.265 gives 6.27, while -6.265 gives
  // -6.26, since a negative amount is cut.
  const auto primeira = [&] { return d >= '5' && !negativo; };  // toward +inf, else nearest = cut
  switch (regra) {
    case Regra::Primeira: sobe = primeira(); break;
    case Regra::Corte: sobe = false; break;
    case Regra::Paridade: {
      // Decides only when the first dropped digit is 5. At two decimals p is the first decimal
      // digit: 0.145 has p = 1, odd, and gives 0.15; 0.245 has p = 2, even, and gives 0.24.
      const char p = n >= 2 ? fracao[n - 2] : (inteiro.empty() ? '0' : inteiro.back());
      sobe = d > '5' ? primeira() : d < '5' ? false : (((p - '0') % 2 == 1) && primeira());
      break;
    }
  }
  // The digits are joined without the point so that a carry can run from the decimals into the
  // integer part. 9.996 at two decimals is 999, turns into 000, gains a leading 1 and, split again
  // two digits from the end, reads 10.00.
  std::string digitos = inteiro + fracao.substr(0, n);
  if (sobe) {
    int i = static_cast<int>(digitos.size()) - 1;
    for (; i >= 0 && digitos[i] == '9'; --i) digitos[i] = '0';
    if (i < 0)
      digitos.insert(digitos.begin(), '1');
    else
      ++digitos[i];
  }
  const std::size_t tamInteiro = digitos.size() - n;
  std::string r = digitos.substr(0, tamInteiro);
  if (n > 0) r += "." + digitos.substr(tamInteiro);
  return negativo ? "-" + r : r;
}

// Fifteen significant digits hide the binary remainder: 1.005 is held as slightly less, yet is
// written "1.005" and so rounds to 1.01. Empty text tells aplica to return the value untouched, as
// for 0.00001, written 1e-05.
std::string textoDe(double v) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
  std::string t(buf, r.ptr);
  // Written with a point whatever the locale; an exponent form has no fraction to round.
  return t.find_first_of("eE") == std::string::npos ? t : std::string();
}

double numero(const std::string& t) {
  double v = 0;
  const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  if (r.ec != std::errc()) throw std::runtime_error("valor \"" + t + "\" inválido");
  return v;
}

rtl::Decimal valorDe(const std::string& t) {
  const auto v = rtl::Decimal::parsePlain(t);
  if (!v) throw std::runtime_error("valor \"" + t + "\" inválido");
  return *v;
}

// The sign of digitos is ignored: -2 and 2 both mean two decimals.
double aplica(int digitos, double valor, Regra regra) {
  const std::string t = textoDe(valor);
  if (t.empty()) return valor;
  return numero(arredonda(t, digitos < 0 ? -digitos : digitos, regra));
}

// rate % of an amount, exactly, as decimal text.
std::string percentual(rtl::Decimal aliquota, rtl::Decimal base) {
  // raw values carry four decimals each; divided by 100 the product carries ten.
  const __int128 p = static_cast<__int128>(aliquota.raw()) * base.raw();
  const bool neg = p < 0;
  unsigned __int128 u = neg ? static_cast<unsigned __int128>(-p) : static_cast<unsigned __int128>(p);
  std::string d;
  do {
    d.insert(d.begin(), static_cast<char>('0' + static_cast<int>(u % 10)));
    u /= 10;
  } while (u);
  // Eleven digits leave at least one before the point. 5 % of 125.30 multiplies the raws 50000 and
  // 1253000 into 62650000000, read as 6.265; 0.01 % of 1.00 gives 1000000, padded to 00001000000
  // and read as 0.0001.
  if (d.size() < 11) d.insert(0, 11 - d.size(), '0');
  std::string r = d.substr(0, d.size() - 10) + "." + d.substr(d.size() - 10);
  while (r.back() == '0') r.pop_back();
  if (r.back() == '.') r.pop_back();
  return neg ? "-" + r : r;
}

// An integer counter text + 1 ("" reads as 0).
std::int64_t inteiro(const std::string& t) { return rtl::StrToInt64Def(lib::RemoveZerosEsquerda(t), 0); }

std::string sim(db::Connection& c, const char* chave) { return lib::RetornaConfiguracao(c, chave); }

// The position of the name in the table becomes the enum value, so each table must keep the order
// of its enum. Text that matches no name leaves alvo as it was.
template <typename T, std::size_t N>
void porNome(const std::string& texto, const char* const (&nomes)[N], T& alvo) {
  for (std::size_t i = 0; i < N; ++i)
    if (texto == nomes[i]) {
      alvo = static_cast<T>(i);
      return;
    }
}

const char* const kRegimes[] = {
    "retNenhum", "retMicroempresaMunicipal", "retEstimativa", "retSociedadeProfissionais", "retCooperativa",
    "retMicroempresarioIndividual", "retMicroempresarioEmpresaPP", "retLucroReal", "retLucroPresumido",
    "retSimplesNacional", "retImune", "retEmpresaIndividualRELI", "retEmpresaPP", "retMicroEmpresario", "retOutros",
    "retMovimentoMensal", "retISSQNAutonomos", "retISSQNSociedade", "retNotarioRegistrador",
    "retTribFaturamentoVariavel", "retFixo", "retIsencao", "retExigibSuspensaJudicial", "retExigibSuspensaAdm"};
const char* const kTributacoes[] = {"ttIsentaISS",   "ttNaoIncidencianoMunic", "ttImune",
                                    "ttExigibilidadeSusp", "ttNaoTributavel", "ttTributavel",
                                    "ttTributavelFixo",    "ttTributavelSN",  "ttMEI"};

// The search goes on after the inserted text, so a replacement that contains de is not replaced
// again. de must not be empty, as an empty text matches at every position.
std::string substitui(std::string t, const std::string& de, const std::string& para) {
  for (std::size_t p = 0; (p = t.find(de, p)) != std::string::npos; p += para.size()) t.replace(p, de.size(), para);
  return t;
}

std::string soDigitos(const std::string& t) {
  std::string r;
  for (char ch : t)
    if (ch >= '0' && ch <= '9') r += ch;
  return r;
}

}  // namespace

double ArredondaValorNFSe(int digitos, double valor) { return aplica(digitos, valor, Regra::Primeira); }
double ArredondaValorNFSeParidade(int digitos, double valor) { return aplica(digitos, valor, Regra::Paridade); }

// For 6.265, "Arredonda" gives 6.27, "Arredonda(ii)" gives 6.26 because the first decimal is even,
// and "Trunca" gives 6.26. With another setting the amount keeps all its decimals.
std::string ArredondaISS(const std::string& issCalculo, const std::string& valor) {
  if (issCalculo == "Arredonda") return arredonda(valor, 2, Regra::Primeira);
  if (issCalculo == "Arredonda(ii)") return arredonda(valor, 2, Regra::Paridade);
  if (issCalculo == "Trunca") return arredonda(valor, 2, Regra::Corte);
  return valor;
}

// Calling it again for the same sale returns the stored reservation, so a repeated issue uses up
// no new number. The tnfse row serves as the lock: it is taken before the reservation is looked
// up, so two stations cannot work out the same next number or both reserve one sale.
RpsReservado ReservaRPS(db::Connection& c, const std::string& documento, const std::string& numero) {
  const bool informa = sim(c, "NFSeInformarNumeroSerieRPSEmissao") == "SIM";
  const bool usaPool = sim(c, "NFSeArmazenarNumeroRPSCancelamento") == "SIM";
  db::Transaction t(c);
  auto s = c.query("SELECT NumLote, NumRPS, Serie FROM tnfse ORDER BY Controle LIMIT 1 FOR UPDATE");
  if (s.empty()) throw std::runtime_error("As configurações de NFS-e não foram localizadas.");
  auto r = c.query("SELECT NumRPS, Serie, NumLote, Pool, Enviado FROM tnfsereservada WHERE DocOrigem = :pD AND "
                   "NumOrigem = :pN",
                   {{"pD", documento}, {"pN", numero}});
  if (!r.empty()) {
    t.commit();
    return {r[0]["NumRPS"].asString(), r[0]["Serie"].asString(), r[0]["NumLote"].asString(),
            r[0]["Pool"].asString() == "S", r[0]["Enviado"].asString() == "S"};
  }
  RpsReservado n;
  const std::string numLote = s[0]["NumLote"].asString(), numRps = s[0]["NumRPS"].asString();
  if (numLote.empty()) {
    n.lote = "1";
  } else {
    // The tnfse counter is not advanced here, so the lots already reserved are compared with it: a
    // counter of 7 with reservations 9 and 12 gives 13. The comparison is on integers, as "9"
    // would come after "12" as text. inteiro returns the number it reads; the 1 is added once, at
    // the end.
    std::int64_t maior = inteiro(numLote);
    for (const auto& l : c.query("SELECT NumLote FROM tnfsereservada")) maior = std::max(maior, inteiro(l["NumLote"].asString()));
    n.lote = std::to_string(maior + 1);
  }
  // Without this setting the reservation gets a lot but is assigned no number or series.
  if (informa) {
    if (usaPool) {
      // Takes the lowest RPS number in tnumero that no pool reservation holds; the cast puts 9
      // before 10. With none left, the sequence below is used.
      auto p = c.query(
          "SELECT Numero FROM tnumero WHERE Documento = 'RPS' AND Numero NOT IN (SELECT NumRPS FROM tnfsereservada "
          "WHERE Pool = 'S') ORDER BY CAST(Numero AS UNSIGNED), Numero LIMIT 1 FOR UPDATE");
      if (!p.empty()) {
        n.numero = p[0]["Numero"].asString();
        n.pool = true;
      }
    }
    if (!n.pool) {
      // With no counter set, the RPS takes the sale's own number; in the same way an empty series
      // takes the document code.
      if (numRps.empty()) {
        n.numero = numero;
      } else {
        std::int64_t maior = inteiro(numRps);
        // Pool numbers are left out so that a high one does not push the sequence forward.
        for (const auto& l : c.query("SELECT NumRPS FROM tnfsereservada WHERE Pool <> 'S'"))
          maior = std::max(maior, inteiro(l["NumRPS"].asString()));
        n.numero = std::to_string(maior + 1);
      }
    }
    n.serie = s[0]["Serie"].asString().empty() ? documento : s[0]["Serie"].asString();
  }
  c.execute("INSERT INTO tnfsereservada (DocOrigem, NumOrigem, NumRPS, Serie, NumLote, Pool, Enviado) VALUES (:pD, "
            ":pN, :pR, :pS, :pL, :pP, 'N')",
            {{"pD", documento}, {"pN", numero}, {"pR", n.numero}, {"pS", n.serie}, {"pL", n.lote},
             {"pP", n.pool ? "S" : "N"}});
  t.commit();
  return n;
}

void MarcaRPSEnviado(db::Connection& c, const std::string& documento, const std::string& numero) {
  c.execute("UPDATE tnfsereservada SET Enviado = 'S' WHERE DocOrigem = :pD AND NumOrigem = :pN",
            {{"pD", documento}, {"pN", numero}});
}

// Expects the reservation of this same sale. Errors, including those thrown here for missing rows
// or a zero quantity, come back as a false result with a message. The row checks run before
// lista.New(), so a sale without services, or an installation without its company or settings row,
// adds no note.
ResultadoNFSe AlimentaNFSeX(db::Connection& c, nfse::TRUDaNFSeX& componente, const std::string& documento,
                            const std::string& numeroVenda, const RpsReservado& rps) {
  using rtl::Decimal;
  try {
    // Only items with TIS '09' enter the note. The sale's columns repeat on each row, which is why
    // the first row can stand for the sale.
    auto itens = c.query(
        "SELECT v.Cliente, v.Placa, v.Veiculo, v.Numero, v.Obs, i.Produto, i.Custo, i.Quantidade, i.VlrDesconto, "
        "i.Total FROM tvenda v JOIN titemvenda i ON i.Documento = v.Documento AND i.Numero = v.Numero "
        "WHERE v.Documento = :pD AND v.Numero = :pN AND i.TIS = '09' ORDER BY i.NumItem",
        {{"pD", documento}, {"pN", numeroVenda}});
    if (itens.empty()) throw std::runtime_error("Não existe nenhum serviço lançado nesta venda.");
    const auto& venda = itens[0];
    auto cli = c.query(
        "SELECT Nome, Endereco, Numero, Complemento, Bairro, Cidade, Estado, Cep, Telefone, CpfCnpj, RgInscEst, Email, "
        "CodigoMunicipio, IM, IssReter FROM tcli WHERE Controle = :pC",
        {{"pC", venda["Cliente"].asInt(0)}});
    auto emp = c.query(
        "SELECT CNPJ, IM, CodigoMunicipio, EmpresaRazaoSocial, Cidade, Cep, DataAdesaoSN, Estado FROM tempresa ORDER "
        "BY Controle LIMIT 1");
    auto cfg = c.query(
        "SELECT CNAE, Codigo, Aliquota, AliquotaDiv100, Pasta, CodigoTributacaoMunicipio, RegimeEspTributacao, "
        "TipoTributacao, SN, IssInfMestre, IssInfDetalhe, IssCalculo, IssRetido, Ambiente FROM tnfse ORDER BY "
        "Controle LIMIT 1");
    if (emp.empty()) throw std::runtime_error("Os dados da empresa não foram localizados.");
    if (cfg.empty()) throw std::runtime_error("As configurações de NFS-e não foram localizadas.");
    const auto& e = emp[0];
    const auto& s = cfg[0];
    const auto provedor = componente.Configuracoes().Geral().Provedor;
    const auto agora = componente.Relogio();

    auto& lista = componente.NotasFiscais();
    lista.NumeroLote = rps.lote;
    lista.Transacao = true;
    auto& nota = lista.New().NFSe;

    nota.IdentificacaoRps.Numero =
        provedor == nfse::proSmarAPD && !rps.numero.empty() ? lib::CompletaZeros(rps.numero, 8) : rps.numero;
    nota.IdentificacaoRps.Serie = rps.serie;
    nota.IdentificacaoRps.Tipo = nfse::trRPS;
    nota.DataEmissaoRps = agora;
    nota.DataEmissao = agora;
    if (sim(c, "NFSeInformarDataCompetenciaEmissao") == "SIM") nota.Competencia = agora;
    nota.SeriePrestacao = "99";
    nota.Vencimento = rtl::DateTime{agora.date.addDays(1), agora.time};
    nota.NaturezaOperacao = nfse::no1;
    porNome(s["RegimeEspTributacao"].asString(), kRegimes, nota.RegimeEspecialTributacao);
    porNome(s["TipoTributacao"].asString(), kTributacoes, nota.Servico.Tributacao);

    // Anything but "NAO", an empty setting included, counts as opting in.
    if (s["SN"].asString() == "NAO") {
      nota.OptanteSimplesNacional = nfse::snNao;
    } else {
      nota.OptanteSimplesNacional = nfse::snSim;
      if (!e["DataAdesaoSN"].isNull()) nota.DataOptanteSimplesNacional = rtl::DateTime{e["DataAdesaoSN"].asDate(), {}};
    }

    // Two forms of one rate: aliquota stays a percentage, as percentual needs it, and
    // aliquotaModelo is the form aplicaIss writes. With AliquotaDiv100 a rate of 5 is written
    // 0.05.
    const Decimal aliquota = s["Aliquota"].isNull() ? Decimal{} : s["Aliquota"].asDecimal();
    const Decimal aliquotaModelo =
        s["AliquotaDiv100"].asString() == "SIM" ? aliquota.dividedBy(Decimal::fromInt(100), 4) : aliquota;
    const std::string issCalculo = s["IssCalculo"].asString();
    Decimal soma;
    for (const auto& l : itens) soma += l["Total"].asDecimal();
    // Rounded once on the sum, not item by item. Three services of 10.10 at 5 % make 1.515, or
    // 1.52 with "Arredonda"; rounding each 0.505 to 0.51 first would give 1.53.
    const Decimal issSoma = valorDe(ArredondaISS(issCalculo, percentual(aliquota, soma)));
    // The note's totals and its service detail each have their own mode. A mode outside these
    // three leaves rate and ISS as they were.
    const auto aplicaIss = [&](const std::string& modo, Decimal& aliq, Decimal& iss) {
      if (modo == "Calculado") {
        aliq = aliquotaModelo;
        iss = issSoma;
      } else if (modo == "Percentual") {
        aliq = aliquotaModelo;
        iss = {};
      } else if (modo == "Zerado") {
        aliq = {};
        iss = {};
      }
    };
    aplicaIss(s["IssInfMestre"].asString(), nota.ValoresNfse.Aliquota, nota.ValoresNfse.ValorIss);
    nota.IncentivadorCultural = nfse::snNao;
    nota.Producao = s["Ambiente"].asString() == "PRODUCAO" ? nfse::snSim : nfse::snNao;
    nota.StatusRps = nfse::srNormal;

    auto& v = nota.Servico.Valores;
    std::string descricao;
    for (const auto& l : itens) {
      std::string qtd = l["Quantidade"].asDecimal().shortest();
      if (qtd.size() < 2) qtd.insert(0, 2 - qtd.size(), '0');
      descricao += qtd + " " + lib::RemoveSinaisMaiorMenor(l["Produto"].asString()) + " Unit. R$ " +
                   l["Custo"].asDecimal().display(2) + " Desc. R$ " + l["VlrDesconto"].asDecimal().display(2) +
                   " Total R$ " + l["Total"].asDecimal().display(2) + ";";
    }
    v.ValorServicos = soma;
    v.ValorDeducoes = v.ValorPis = v.ValorCofins = v.ValorInss = v.ValorIr = v.ValorCsll = v.OutrasRetencoes = {};
    v.DescontoIncondicionado = v.DescontoCondicionado = {};
    const Decimal base = soma;  // no deductions nor unconditional discounts are given
    v.BaseCalculo = base;
    aplicaIss(s["IssInfDetalhe"].asString(), v.Aliquota, v.ValorIss);
    if (s["Pasta"].asString() == "CONAM") v.AliquotaSN = aliquota;

    // The customer who retains the ISS makes the taker responsible for it.
    const bool clienteRetem = !cli.empty() && cli[0]["IssReter"].asString() == "S";
    const std::string issRetido = s["IssRetido"].asString();
    // A customer marked to retain wins over the setting, even over "stNormal". Retention replaces
    // what aplicaIss put in the detail, with the rate as a percentage, while the rate and ISS in
    // nota.ValoresNfse stay. A setting outside the three texts changes nothing here.
    if (clienteRetem || issRetido == "stRetencao") {
      v.IssRetido = nfse::stRetencao;
      v.ValorIssRetido = valorDe(ArredondaISS(issCalculo, percentual(aliquota, base)));
      v.ValorIss = v.ValorIssRetido;
      v.Aliquota = aliquota;
      nota.Servico.ResponsavelRetencao = clienteRetem ? nfse::rtTomador : nfse::rtPrestador;
    } else if (issRetido == "stNormal") {
      v.IssRetido = nfse::stNormal;
      v.ValorIssRetido = {};
      nota.Servico.ResponsavelRetencao = nfse::rtPrestador;
    } else if (issRetido == "stSubstituicao") {
      v.IssRetido = nfse::stSubstituicao;
      // Takes the ISS that aplicaIss left in the detail, so the "Zerado" and "Percentual" modes
      // make it zero.
      v.ValorIssRetido = v.ValorIss;
      nota.Servico.ResponsavelRetencao = nfse::rtPrestador;
    }
    // ValorServicos less the retentions, in exact amounts.
    nota.ValoresNfse.ValorLiquidoNfse = soma - v.ValorIssRetido;
    nota.ValoresNfse.BaseCalculo = v.BaseCalculo;

    nota.Servico.ItemListaServico = s["Codigo"].asString();
    nota.Servico.CodigoCnae = s["CNAE"].asString();
    nota.Servico.CodigoTributacaoMunicipio = s["CodigoTributacaoMunicipio"].asString();

    const std::string ref = "REF:" + documento + venda["Numero"].asString();
    std::string extra;
    const std::string obs = venda["Obs"].asString(), placa = venda["Placa"].asString();
    if (!obs.empty() && sim(c, "NFSeInserirObsNaDescricao") == "SIM") extra += "OBSERVACAO: " + obs + " ";
    if (!placa.empty() && sim(c, "NFSeInserirDadosVeiculoNaDescricao") == "SIM")
      extra += "VEICULO: " + placa + " " + substitui(venda["Veiculo"].asString(), "&", "E") + " ";
    // The reference, such as REF:NC000123, is joined after RemoveAcentos has run, so the document
    // and number go out exactly as they are.
    nota.Servico.Discriminacao = lib::RemoveAcentos(descricao + extra) + ref;
    nota.OutrasInformacoes = lib::RemoveAcentos("Prestacao de Servicos. " + extra) + ref;

    const std::string municipio = e["CodigoMunicipio"].asString();
    const bool comPais = provedor == nfse::proDeISS || provedor == nfse::proSaatri || provedor == nfse::proWebISS;
    nota.Servico.CodigoMunicipio = municipio;
    nota.Servico.ExigibilidadeISS = nfse::exiExigivel;
    if (comPais) nota.Servico.CodigoPais = 1058;
    nota.Servico.MunicipioIncidencia = static_cast<int>(rtl::StrToInt64Def(municipio, 0));
    nota.Servico.UFPrestacao = e["Estado"].asString();
    if (nota.OptanteSimplesNacional == nfse::snSim) nota.Servico.TipoLancamento = nfse::tlSimplesNacional;

    for (const auto& l : itens) {
      const Decimal qtd = l["Quantidade"].asDecimal();
      // Checked before the division below, which needs a non-zero quantity. One such item ends the
      // whole note.
      if (qtd.isZero())
        throw std::runtime_error("O serviço " + l["Produto"].asString() + " está com a quantidade zerada.");
      auto& it = nota.Servico.ItemServico.New();
      it.Descricao = lib::RemoveAcentos(l["Produto"].asString());
      it.Quantidade = qtd;
      // VlrDesconto belongs to the whole line, so it is spread over the units: 4 units at 50.00
      // with a discount of 10.00 give 47.50 each.
      it.ValorUnitario = l["Custo"].asDecimal() - l["VlrDesconto"].asDecimal().dividedBy(qtd, 4);
      it.ValorTotal = l["Total"].asDecimal();
      it.ItemListaServico = s["Codigo"].asString();
      it.TribMunPrestador = nfse::snSim;
      it.CodMunPrestacao = municipio;
      it.SituacaoTributaria = 0;
      it.CodigoCnae = s["CNAE"].asString();
    }

    auto& p = nota.Prestador;
    p.IdentificacaoPrestador.CpfCnpj = soDigitos(e["CNPJ"].asString());
    p.IdentificacaoPrestador.InscricaoMunicipal = e["IM"].asString();
    p.Endereco.xMunicipio = e["Cidade"].asString();
    p.Endereco.UF = e["Estado"].asString();
    p.Endereco.CodigoMunicipio = municipio;
    p.Endereco.CEP = e["Cep"].asString();
    p.Endereco.xPais = "BRASIL";
    p.RazaoSocial = e["EmpresaRazaoSocial"].asString();

    auto& t = nota.Tomador;
    // Comes from the Pasta setting, while the document rule below goes by the component's
    // provider. When true, the company's municipality and CEP stand in for ones the customer
    // lacks.
    const bool dsf = s["Pasta"].asString() == "IssDSF";
    // When the sale's customer is not found, the taker stays as New() made it.
    if (!cli.empty()) {
      const auto& k = cli[0];
      const auto texto = [&](const char* col) { return k[col].asString(); };
      const std::string doc = soDigitos(texto("CpfCnpj"));
      // When the customer's document holds no digits, three providers get a fixed text and for the
      // others the field is not set.
      if (!doc.empty())
        t.IdentificacaoTomador.CpfCnpj = doc;
      else if (provedor == nfse::proISSDSF)
        t.IdentificacaoTomador.CpfCnpj = "77777777777";
      else if (provedor == nfse::proISSNet)
        t.IdentificacaoTomador.CpfCnpj = "00000000000";
      else if (provedor == nfse::proConam)
        t.IdentificacaoTomador.CpfCnpj = "CONSUMIDOR";
      if (!texto("IM").empty()) {
        // The user is asked only when the customer's record has no registration; closing the box
        // leaves it empty.
        t.IdentificacaoTomador.InscricaoMunicipal = texto("IM");
      } else if (sim(c, "NFSePerguntaInscricaoMunicipal") == "SIM") {
        const char* pergunta = "Informe a inscrição municipal do cliente (Opcional)";
        t.IdentificacaoTomador.InscricaoMunicipal = ui::inputBox(pergunta, pergunta, "").value_or("");
      }
      t.RazaoSocial = substitui(texto("Nome"), "&", "");
      if (!texto("Endereco").empty()) t.Endereco.Endereco = texto("Endereco");
      if (!texto("Numero").empty()) t.Endereco.Numero = texto("Numero");
      if (!texto("Complemento").empty()) t.Endereco.Complemento = texto("Complemento");
      // Cut at 30 bytes; shorter text passes whole.
      if (!texto("Bairro").empty()) t.Endereco.Bairro = texto("Bairro").substr(0, 30);
      if (!texto("Cidade").empty()) t.Endereco.xMunicipio = texto("Cidade");
      if (!texto("Estado").empty()) t.Endereco.UF = texto("Estado");
      if (!texto("CodigoMunicipio").empty())
        t.Endereco.CodigoMunicipio = texto("CodigoMunicipio");
      else if (dsf)
        t.Endereco.CodigoMunicipio = municipio;
      if (comPais) t.Endereco.CodigoPais = 1058;
      if (!texto("Cep").empty())
        t.Endereco.CEP = texto("Cep");
      else if (dsf)
        t.Endereco.CEP = e["Cep"].asString();
      t.Endereco.xPais = "BRASIL";
      if (!texto("RgInscEst").empty()) t.IdentificacaoTomador.InscricaoEstadual = texto("RgInscEst");
      if (!texto("Telefone").empty()) t.Contato.Telefone = texto("Telefone");
      if (!texto("Email").empty()) t.Contato.Email = texto("Email");
    }
    return {};
  } catch (const std::exception& ex) {
    return {false, MensagemNFSe("alimentar NFS-e (X).", ex.what())};
  }
}

}  // namespace vendas::fiscal
