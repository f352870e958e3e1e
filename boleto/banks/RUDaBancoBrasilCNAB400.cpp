// Banco do Brasil CNAB 400 remittance records and return reading.
#include <algorithm>
#include <utility>

#include "boleto/RUDaBoleto.h"
#include "boleto/banks/RUDaBancoBrasil.h"
#include "fiscal/util/ValidadorDocumento.h"

namespace boleto {

namespace {

using TO = TRUDaTipoOcorrencia;

bool convenioLongo(const TRUDaCedente& c) { return Len(Trim(c.Convenio)) >= 7; }

// Appends a text of one or more records to the list, one record per line.
void acrescentar(TStringList& remessa, const std::string& texto) {
  for (auto& l : SplitLines(UpperCase(texto))) remessa.push_back(std::move(l));
}

std::string codigoMovimento400(TO tipo) {
  switch (tipo) {
    case TO::toRemessaBaixar: return "02";
    case TO::toRemessaConcederAbatimento: return "04";
    case TO::toRemessaCancelarAbatimento: return "05";
    case TO::toRemessaConcederDesconto: return "31";
    case TO::toRemessaCancelarDesconto: return "32";
    case TO::toRemessaAlterarVencimento: return "06";
    case TO::toRemessaProtestar: return "09";
    case TO::toRemessaCancelarInstrucaoProtestoBaixa: return "10";
    case TO::toRemessaCancelarInstrucaoProtesto: return "10";
    case TO::toRemessaDispensarJuros: return "11";
    case TO::toRemessaAlterarNomeEnderecoSacado: return "12";
    case TO::toRemessaAlterarNumeroControle: return "08";
    case TO::toRemessaAlterarControleParticipante: return "07";
    case TO::toRemessaAlterarModalidade: return "40";
    case TO::toRemessaDispensarMulta: return "36";
    case TO::toRemessaAlterarPrazoLimiteRecebimento: return "39";
    case TO::toRemessaDispensarPrazoLimiteRecebimento: return "38";
    default: return "01";
  }
}

std::string especie400(const std::string& e) {
  static const char* const k[][2] = {{"DM", "01"}, {"NP", "02"}, {"NS", "03"}, {"RC", "05"},
                                     {"LC", "08"}, {"DS", "12"}, {"ND", "13"}};
  for (const auto& p : k)
    if (Trim(e) == p[0]) return p[1];
  return {};
}

std::string pp(std::int64_t n) { return PadLeft(std::to_string(n), 2, '0'); }
std::string p2(const std::string& s) { return PadLeft(s, 2, '0'); }
bool vazioOu(const std::string& s, const std::string& v) { return s.empty() || s == v; }

std::string normalizarInstrucao(const std::string& v) { return v == "00" ? std::string() : Trim(v); }

// Write-off days from the due date to the later of the payment limit and the write-off date.
std::string diasBaixa(const TRUDaTitulo& t, const std::string& movimento) {
  if (movimento != "01" && movimento != "39") return Replicate(' ', 3);
  rtl::Date limite = std::max(t.DataLimitePagto, t.DataBaixa);
  if (DaySerial(limite) > DaySerial(t.Vencimento())) return IntZero(DaysBetween(t.Vencimento(), limite), 3);
  return Replicate(' ', 3);
}

}  // namespace

void TRUDaBancoBrasil::GerarRegistroHeader400(int numeroRemessa, TStringList& remessa) {
  const TRUDaCedente& c = Cedente();
  const bool longo = convenioLongo(c);
  std::string r = "01REMESSA01" + PadRight("COBRANCA", 15) + Right(c.Agencia(), 4) + PadRight(c.AgenciaDigito, 1) +
                  Right(c.Conta(), 8) + PadRight(c.ContaDigito, 1) +
                  (longo ? std::string("000000") : PadLeft(Trim(c.Convenio), 6, '0')) + PadRight(c.Nome, 30) +
                  IntZero(Numero, 3) + PadRight(UpperCase(Nome), 15) + FormatDate(DataHoraRemessa().date, "ddmmyy") +
                  IntZero(numeroRemessa, 7) +
                  (longo ? Replicate(' ', 22) + PadLeft(Trim(c.Convenio), 7, '0') + Replicate(' ', 258)
                         : Replicate(' ', 287)) +
                  "000001";
  acrescentar(remessa, r);
}

void TRUDaBancoBrasil::GerarRegistroTransacao400(TRUDaTitulo& t, TStringList& remessa) {
  const TRUDaCedente& c = Cedente();
  const bool longo = convenioLongo(c);
  const int carteira = static_cast<int>(StrToIntDef(t.Carteira(), 0));

  std::string nn, dv;
  if (carteira == 11 || carteira == 31 || carteira == 51 ||
      ((carteira == 12 || carteira == 15 || carteira == 17) && c.ResponEmissao != TRUDaResponEmissao::tbCliEmite)) {
    nn = Replicate('0', 20);
    dv = " ";
  } else {
    nn = FormatarNossoNumero(t);
    dv = CalcularDigitoVerificador(t);
  }
  const std::string movimento = codigoMovimento400(t.OcorrenciaOriginal.Tipo);
  const std::string especie = especie400(t.EspecieDoc);
  const std::string aceite = t.Aceite == TRUDaAceiteTitulo::atSim ? "A" : "N";

  std::string caracteristica = Replicate(' ', 5);
  const int carteiraEstrita = static_cast<int>(StrToInt(t.Carteira()));
  if (carteiraEstrita == 11 || carteiraEstrita == 17) {
    switch (c.CaracTitulo) {
      case TRUDaCaracTitulo::tcVinculada: caracteristica = "02VIN"; break;
      case TRUDaCaracTitulo::tcDescontada: caracteristica = "04DSC"; break;
      case TRUDaCaracTitulo::tcVendor: caracteristica = "08VDR"; break;
      default: break;
    }
  }

  // Instructions and protest days.
  std::string i1 = normalizarInstrucao(t.Instrucao1), i2 = normalizarInstrucao(t.Instrucao2);
  t.Instrucao1 = i1;
  t.Instrucao2 = i2;
  if ((!i1.empty() || !i2.empty()) && i1 == i2)
    throw ERUDaBoletoException("A Instrução1 não pode ser igual a Instrução2.");
  std::string instrucao, diasProtesto;
  if (i1 == "88" || i2 == "88") {
    if (i1 == "06") i1 = "00";
    if (i2 == "06") i2 = "00";
    t.Instrucao1 = i1;
    t.Instrucao2 = i2;
    diasProtesto = std::to_string(t.DiasDeProtesto());
    instrucao = p2(i1) + p2(i2);
  } else {
    instrucao = p2(i1) + p2(i2);
    if (DaySerial(t.DataProtesto()) > 0 && t.DataProtesto() > t.Vencimento()) {
      diasProtesto = "  ";
      const std::int64_t g = DaysBetween(t.Vencimento(), t.DataProtesto());
      const bool corridos = t.TipoDiasProtesto() == TRUDaTipoDiasIntrucao::diCorridos;
      const std::int64_t p = corridos ? g : DiasUteisEntre(t.Vencimento(), t.DataProtesto());
      if (p >= 3 && p <= 5) {
        const std::string dp = pp(p);
        if (vazioOu(i1, dp))
          instrucao = dp + (i2 == dp ? std::string("00") : p2(i2));
        else if (vazioOu(i2, dp))
          instrucao = p2(i1) + dp;
      } else {
        if (vazioOu(i1, "06"))
          instrucao = "06" + (i2 == "06" ? std::string("00") : p2(i2));
        else if (vazioOu(i2, "06"))
          instrucao = p2(i1) + "06";
        diasProtesto = std::to_string(g);
      }
      if (corridos && g >= 6 && (vazioOu(i1, "06") || vazioOu(i2, "06"))) {
        if (vazioOu(i1, "06")) instrucao = "06" + p2(i2);
        if (vazioOu(i2, "06") && i1 != "06") instrucao = p2(i1) + "06";
        diasProtesto = std::to_string(g);
      }
    } else if (movimento != "02") {
      diasProtesto = "  ";
    }
    static const int kComPrazo[] = {3, 4, 5, 10, 15, 20, 25, 30, 35, 40, 45};
    auto comPrazo = [](const std::string& s) {
      const auto v = StrToIntDef(s, 0);
      return std::find(std::begin(kComPrazo), std::end(kComPrazo), v) != std::end(kComPrazo);
    };
    if (comPrazo(i1) || comPrazo(i2)) {
      if (i1 == "06") i1 = "00";
      if (i2 == "06") i2 = "00";
      t.Instrucao1 = i1;
      t.Instrucao2 = i2;
      diasProtesto = "  ";
      instrucao = p2(i1) + p2(i2);
    }
  }

  std::string dataDesconto = "000000";
  if (t.ValorDesconto > 0)
    dataDesconto = t.DataDesconto > rtl::Date{2000, 1, 1} ? FormatDate(t.DataDesconto, "ddmmyy") : "777777";

  auto tipoPessoa = [](TRUDaPessoa p) {
    return p == TRUDaPessoa::pFisica ? "01" : p == TRUDaPessoa::pJuridica ? "02" : "00";
  };
  const std::string tipoCedente = c.TipoInscricao == TRUDaPessoaCedente::pFisica ? "01" : "02";

  const TRUDaSacadoAvalista& av = std::as_const(t.Sacado).SacadoAvalista();
  std::string observacao;
  if (!av.CNPJCPF.empty())
    observacao = av.Pessoa == TRUDaPessoa::pJuridica ? Copy(av.NomeAvalista, 1, 21) + " CNPJ" + av.CNPJCPF
                                                       : Copy(av.NomeAvalista, 1, 25) + " CPF" + av.CNPJCPF;
  if (!Trim(Join(t.Mensagem, "")).empty()) observacao = t.Mensagem[0];

  const std::string baixa = diasBaixa(t, movimento);
  if (movimento == "39") {
    t.Instrucao1 = "00";
    t.Instrucao2 = "00";
    instrucao = "0000";
    dataDesconto = baixa + "000";
  }

  const TRUDaSacado& s = t.Sacado;
  const std::string dias = t.DiasDeNegativacao() > 0 ? PadLeft(std::to_string(t.DiasDeNegativacao()), 2, '0')
                                                     : PadLeft(diasProtesto, 2, '0');
  const std::string identificacao = (longo ? "7" : "1") + tipoCedente + PadLeft(fiscal::DocumentoSemMascara(c.CNPJCPF()), 14, '0') +
                                    PadLeft(c.Agencia(), 4, '0') + PadRight(c.AgenciaDigito, 1) + Right(c.Conta(), 8) +
                                    PadRight(c.ContaDigito, 1);
  std::string meio;
  if (longo)
    meio = PadLeft(Trim(c.Convenio), 7, ' ') + PadRight(t.SeuNumero, 25) + PadLeft(nn, 17, '0') + "0000" +
           Replicate(' ', 3) + (av.CNPJCPF.empty() ? " " : "A") + Replicate(' ', 3) +
           PadLeft(Trim(c.Modalidade), 3, '0') + Replicate('0', 7);
  else
    meio = PadLeft(Trim(c.Convenio), 6, ' ') + PadRight(t.SeuNumero, 25) + PadLeft(nn, 11, ' ') + dv + "0000" +
           Replicate(' ', 3) + (av.CNPJCPF.empty() ? " " : "A") + Replicate(' ', 3) +
           PadLeft(Trim(c.Modalidade), 3, '0') + Replicate('0', 13);
  const std::string sequencia = IntZero(static_cast<std::int64_t>(remessa.size()) + 1, 6);
  std::string registro =
      identificacao + meio + caracteristica + t.Carteira() + movimento + PadRight(t.NumeroDocumento, 10) +
      FormatDate(t.Vencimento(), "ddmmyy") + IntZero(t.ValorDocumento().Cents(), 13) + "001" + "0000" + " " +
      PadLeft(especie, 2, '0') + aceite + FormatDate(t.DataDocumento, "ddmmyy") + instrucao +
      IntZero(t.ValorMoraJuros.Cents(), 13) + dataDesconto + IntZero(t.ValorDesconto.Cents(), 13) +
      IntZero(t.ValorIOF.Cents(), 13) + IntZero(t.ValorAbatimento.Cents(), 13) + tipoPessoa(s.Pessoa) +
      PadLeft(fiscal::DocumentoSemMascara(s.CNPJCPF), 14, '0') + PadRight(s.NomeSacado, 37) + Replicate(' ', 3) +
      PadRight(Trim(s.Logradouro) + ", " + Trim(s.Numero) + ", " + Trim(s.Complemento), 40) +
      PadRight(Trim(s.Bairro), 12) + PadLeft(Digits(s.CEP), 8, ' ') + PadRight(Trim(s.Cidade), 15) +
      PadRight(s.UF, 2) + PadRight(observacao, 40) + dias + " " + sequencia;

  if (movimento == "01") {
    const bool multa = t.PercentualMulta > 0;
    registro += "\r\n" + std::string("5") + "99" + (multa ? (t.MultaValorFixo ? "1" : "2") : "9") +
                (multa ? FormatDate(t.DataMulta, "ddmmyy") : std::string("000000")) +
                IntZero(RoundHalfEven(t.PercentualMulta * 100), 12) + baixa + Replicate(' ', 369) +
                IntZero(static_cast<std::int64_t>(remessa.size()) + 2, 6);
  }
  acrescentar(remessa, registro);
}

void TRUDaBancoBrasil::GerarRegistroTrailler400(TStringList& remessa) {
  acrescentar(remessa, "9" + Replicate(' ', 393) + IntZero(static_cast<std::int64_t>(remessa.size()) + 1, 6));
}

void TRUDaBancoBrasil::LerRetorno400(const TStringList& retorno) {
  if (retorno.empty()) return;
  TRUDaBoleto& b = RUDaBoleto();
  TRUDaCedente& c = Cedente();
  const std::string& h = retorno[0];
  if (b.LeCedenteRetorno) {
    const std::string curto = Trim(Col(h, 41, 6));
    c.Convenio = StrToIntDef(curto, 0) != 0 ? curto : Trim(Col(h, 150, 7));
  }
  LerRetorno400Convenio(retorno, Len(Trim(c.Convenio)) >= 7, {true, true});
}

}  // namespace boleto
