// Banco do Brasil CNAB 400 remittance records and return reading.
#include <algorithm>
#include <cstring>

#include "boleto/RUDaBoleto.h"
#include "boleto/banks/RUDaBancoBrasil.h"
#include "fiscal/util/ValidadorDocumento.h"

namespace boleto {

namespace {

using TO = TRUDaTipoOcorrencia;

bool convenioLongo(const TRUDaCedente& c) { return Len(Trim(c.Convenio)) >= 7; }

// Appends a text of one or more records to the list, upper-cased, one record per line.
void acrescentar(TStringList& remessa, std::string texto) {
  // Accented letters are raised too (a to z are already, which UpperCase keeps).
  if (!MaiusculasASCIIEm(texto)) texto = UpperCase(texto);
  if (!std::memchr(texto.data(), '\r', texto.size()) && !std::memchr(texto.data(), '\n', texto.size())) {
    remessa.push_back(std::move(texto));
    return;
  }
  for (auto& l : SplitLines(texto)) remessa.push_back(std::move(l));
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
  const std::string especie = Trim(e);
  for (const auto& p : k)
    if (especie == p[0]) return p[1];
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
    if (!longo) dv = CalcularDigitoVerificador(t);  // a 7-digit agreement's record has no digit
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

  const TRUDaSacadoAvalista& av = t.Sacado.SacadoAvalista;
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
  const std::int64_t sequencia = static_cast<std::int64_t>(remessa.size()) + 1;
  const std::string convenio = Trim(c.Convenio);
  std::string r;
  r.reserve(400);
  // Identification of the assignor.
  r += longo ? '7' : '1';
  r += tipoCedente;
  AcrescentarPadLeft(r, fiscal::DocumentoSemMascara(c.CNPJCPF()), 14, '0');
  AcrescentarPadLeft(r, c.Agencia(), 4, '0');
  AcrescentarPadRight(r, c.AgenciaDigito, 1);
  r += Right(c.Conta(), 8);
  AcrescentarPadRight(r, c.ContaDigito, 1);
  // Agreement, control number and nosso número.
  AcrescentarPadLeft(r, convenio, longo ? 7 : 6, ' ');
  AcrescentarPadRight(r, t.SeuNumero, 25);
  if (longo) {
    AcrescentarPadLeft(r, nn, 17, '0');
  } else {
    AcrescentarPadLeft(r, nn, 11, ' ');
    r += dv;
  }
  r += "0000   ";
  r += av.CNPJCPF.empty() ? ' ' : 'A';
  r += "   ";
  AcrescentarPadLeft(r, Trim(c.Modalidade), 3, '0');
  r.append(longo ? 7 : 13, '0');
  // The title.
  r += caracteristica;
  r += t.Carteira();
  r += movimento;
  AcrescentarPadRight(r, t.NumeroDocumento, 10);
  r += FormatDate(t.Vencimento(), "ddmmyy");
  AcrescentarIntZero(r, t.ValorDocumento().Cents(), 13);
  r += "0010000 ";
  AcrescentarPadLeft(r, especie, 2, '0');
  r += aceite;
  r += FormatDate(t.DataDocumento, "ddmmyy");
  r += instrucao;
  AcrescentarIntZero(r, t.ValorMoraJuros.Cents(), 13);
  r += dataDesconto;
  AcrescentarIntZero(r, t.ValorDesconto.Cents(), 13);
  AcrescentarIntZero(r, t.ValorIOF.Cents(), 13);
  AcrescentarIntZero(r, t.ValorAbatimento.Cents(), 13);
  // The payer.
  r += tipoPessoa(s.Pessoa);
  AcrescentarPadLeft(r, fiscal::DocumentoSemMascara(s.CNPJCPF), 14, '0');
  AcrescentarPadRight(r, s.NomeSacado, 37);
  r += "   ";
  AcrescentarPadRight(r, Trim(s.Logradouro) + ", " + Trim(s.Numero) + ", " + Trim(s.Complemento), 40);
  AcrescentarPadRight(r, Trim(s.Bairro), 12);
  AcrescentarPadLeft(r, Digits(s.CEP), 8, ' ');
  AcrescentarPadRight(r, Trim(s.Cidade), 15);
  AcrescentarPadRight(r, s.UF, 2);
  AcrescentarPadRight(r, observacao, 40);
  r += dias;
  r += ' ';
  AcrescentarIntZero(r, sequencia, 6);
  acrescentar(remessa, std::move(r));

  if (movimento == "01") {
    // The fine and the write-off days, numbered after the detail.
    const bool multa = t.PercentualMulta > 0;
    std::string m;
    m.reserve(400);
    m += "599";
    m += multa ? (t.MultaValorFixo ? '1' : '2') : '9';
    m += multa ? FormatDate(t.DataMulta, "ddmmyy") : std::string("000000");
    AcrescentarIntZero(m, RoundHalfEven(t.PercentualMulta * 100), 12);
    m += baixa;
    m.append(369, ' ');
    AcrescentarIntZero(m, sequencia + 1, 6);
    acrescentar(remessa, std::move(m));
  }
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
  LerRetorno400Convenio(retorno, Len(Trim(c.Convenio)) >= 7);
}

void TRUDaBancoBrasil::LerRetorno400Convenio(const TStringList& retorno, bool convenio7) {
  const std::string& h = retorno[0];
  if (StrToIntDef(Col(h, 77, 3), 0) != Numero) throw ERUDaBoletoException(ErroNaoEhRetorno());
  TRUDaBoleto& b = RUDaBoleto();
  TRUDaCedente& c = Cedente();

  const std::string nome = Trim(Col(h, 47, 30));
  const std::string agencia = Trim(Col(h, 27, 4));
  const std::string digitoAgencia = Col(h, 31, 1);
  const std::string conta = Trim(Col(h, 32, 8));
  const std::string digitoConta = Col(h, 40, 1);
  const std::string convenio = convenio7 ? Trim(Col(h, 150, 7)) : Trim(Col(h, 41, 6));
  b.NumeroArquivo = static_cast<int>(StrToIntDef(Col(h, 101, 7), 0));
  b.DataArquivo = ParseDDMMYY(Col(h, 95, 6));

  ValidarDadosRetorno(agencia, conta);
  if (b.LeCedenteRetorno) {
    c.Nome = nome;
    c.SetAgencia(agencia);
    c.AgenciaDigito = Trim(digitoAgencia);
    c.SetConta(conta);
    c.ContaDigito = Trim(digitoConta);
    c.CodigoCedente = convenio;
    c.Convenio = convenio;
  }

  b.ListadeBoletos().Clear();
  struct Restaurar {
    TRUDaBancoClass& banco;
    ~Restaurar() { banco.TamanhoMaximoNossoNum = 10; }
  } restaurar{*this};
  TamanhoMaximoNossoNum = convenio7 ? 20 : 11;

  for (std::size_t i = 1; i + 1 < retorno.size(); ++i) {
    try {
      const std::string& l = retorno[i];
      const char tipo = l.empty() ? ' ' : l[0];
      if (!(tipo == '1' || (convenio7 && tipo == '7'))) continue;
      TRUDaTitulo& t = b.CriarTituloNaLista();
      t.SeuNumero = convenio7 ? Col(l, 39, 25) : Col(l, 38, 25);
      t.NumeroDocumento = Col(l, 117, 10);
      const int codigo = static_cast<int>(ColInteiro(l, 109, 2, 0));
      t.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(codigo);
      if ((codigo >= 5 && codigo <= 8) || codigo == 15 || codigo == 46) {
        t.CodigoLiquidacao = convenio7 ? Col(l, 109, 2) : std::to_string(codigo);
        t.CodigoLiquidacaoDescricao = TipoOcorrenciaToDescricao(t.OcorrenciaOriginal.Tipo);
      }
      const bool rejeicao = convenio7 ? (codigo >= 2 && codigo <= 10) : ((codigo >= 2 && codigo <= 10) || codigo >= 85);
      if (rejeicao) {
        const std::string motivo = convenio7 ? Col(l, 87, 2) : Col(l, 81, 2);
        const int numero = convenio7 ? static_cast<int>(StrToIntDef(motivo, 0)) : static_cast<int>(StrToInt(motivo));
        t.MotivoRejeicaoComando.push_back(motivo);
        t.DescricaoMotivoRejeicaoComando.push_back(CodMotivoRejeicaoToDescricao(t.OcorrenciaOriginal.Tipo, numero));
      }
      t.DataOcorrencia = ColDDMMYY(l, 111);
      t.SetVencimento(ColDDMMYY(l, 147));
      t.SetValorDocumento(ValorCentavos(l, 153, 13));
      t.ValorIOF = ValorCentavos(l, 215, 13);
      t.ValorAbatimento = ValorCentavos(l, 228, 13);
      t.ValorDesconto = ValorCentavos(l, 241, 13);
      t.ValorRecebido = ValorCentavos(l, 254, 13);
      t.ValorMoraJuros = ValorCentavos(l, 267, 13);
      t.ValorOutrosCreditos = ValorCentavos(l, 280, 13);
      t.ValorDespesaCobranca = ValorCentavos(l, 182, 7);
      t.ValorOutrasDespesas = ValorCentavos(l, 189, 13);
      t.SetCarteira(Col(l, 107, 2));
      if (convenio7)
        t.SetNossoNumero(Col(l, 71, 10));
      else
        t.SetNossoNumero(CalcularTamMaximoNossoNumero(t.Carteira(), "", convenio) == 11 ? Col(l, 63, 11)
                                                                                        : Col(l, 69, 5));
      if (ColInteiro(l, 176, 6, 0) != 0) t.DataCredito = ColDDMMYY(l, 176);
    } catch (const ERUDaBoletoException& e) {
      throw ERUDaBoletoException(ErroNaLinha(e.what(), i));
    }
  }
}

}  // namespace boleto
