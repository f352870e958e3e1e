// Santander CNAB 240 headers, segments P, Q, R, Y, S, trailers and return reading.
#include <cmath>
#include <utility>

#include "boleto/RUDaBoleto.h"
#include "boleto/RUDaBlocosRetorno.h"
#include "boleto/banks/RUDaBancoSantander.h"
#include "boleto/banks/RegistroCNAB.h"
#include "fiscal/util/ValidadorDocumento.h"

namespace boleto {

namespace {

using TO = TRUDaTipoOcorrencia;

// Rounds to whole cents, ties to the even cent, then fills with zeros on the left: 10.125 becomes
// 1012, written in n columns.
std::string cents(rtl::Decimal v, std::size_t n) { return IntZero(v.scaled(2, rtl::Rounding::HalfEven), n); }
std::string tipoCedente(const TRUDaCedente& c) { return c.TipoInscricao == TRUDaPessoaCedente::pFisica ? "1" : "2"; }
// An index past the last message gives 40 blanks, so callers can ask for a fixed number of
// messages without checking how many there are.
std::string mensagem(const TRUDaTitulo& t, std::size_t i) {
  return PadRight(i < t.Mensagem.size() ? t.Mensagem[i] : std::string(), 40);
}
rtl::Date data8(const std::string& s) { return ParseDDMMYYYY(s); }

}  // namespace

// Writes the file header and the header of batch 0001 together, since the file holds a single
// batch. Both carry the same date and remittance number, the number with six digits in the first
// and eight in the second.
std::string TRUDaBancoSantander::GerarRegistroHeader240(int numeroRemessa) {
  const TRUDaCedente& c = Cedente();
  const std::string hoje = FormatDate(DataHoraRemessa().date, "ddmmyyyy");
  // Each field is given as start, width, value and name, and each start is the previous start plus
  // its width: 1 + 3 = 4, 4 + 4 = 8. Changing one width means moving the fields after it, up to
  // column 240.
  TRegistroCNAB a("header de arquivo", nullptr);
  a(1, 3, "033", "Banco")(4, 4, "0000", "Lote")(8, 1, "0", "Tipo de registro")(9, 8, Replicate(' ', 8), "Brancos")
   (17, 1, tipoCedente(c), "Tipo de inscrição")(18, 15, PadLeft(Trim(fiscal::DocumentoSemMascara(c.CNPJCPF())), 15, '0'), "CNPJ/CPF")
   (33, 15, PadLeft(c.CodigoTransmissao, 15), "Código de transmissão")(48, 25, Replicate(' ', 25), "Brancos")
   (73, 30, PadRight(c.Nome, 30), "Nome da empresa")(103, 30, PadRight(Nome, 30), "Nome do banco")
   (133, 10, Replicate(' ', 10), "Brancos")(143, 1, "1", "Remessa")(144, 8, hoje, "Data de geração")
   (152, 6, Replicate(' ', 6), "Brancos")(158, 6, IntZero(numeroRemessa, 6), "Número da remessa")
   (164, 3, IntZero(LayoutVersaoArquivo, 3), "Versão do layout")(167, 74, Replicate(' ', 74), "Brancos");
  TRegistroCNAB l("header de lote", nullptr);
  l(1, 3, "033", "Banco")(4, 4, "0001", "Lote")(8, 1, "1", "Tipo de registro")(9, 1, "R", "Operação")
   (10, 2, "01", "Serviço")(12, 2, "  ", "Brancos")(14, 3, IntZero(LayoutVersaoLote, 3), "Versão do lote")
   (17, 1, " ", "Branco")(18, 1, tipoCedente(c), "Tipo de inscrição")
   (19, 15, PadLeft(Trim(fiscal::DocumentoSemMascara(c.CNPJCPF())), 15, '0'), "CNPJ/CPF")(34, 20, Replicate(' ', 20), "Brancos")
   (54, 15, PadLeft(c.CodigoTransmissao, 15), "Código de transmissão")(69, 5, Replicate(' ', 5), "Brancos")
   (74, 30, PadRight(c.Nome, 30), "Nome do beneficiário")(104, 80, Replicate(' ', 80), "Mensagens")
   (184, 8, IntZero(numeroRemessa, 8), "Número da remessa")(192, 8, hoje, "Data da gravação")
   (200, 41, Replicate(' ', 41), "Brancos");
  // The counter covers segments only, so the first one becomes 00001; the trailer adds the headers
  // and trailers itself.
  QtdRegsLote = 0;
  return a.Texto(240) + "\r\n" + l.Texto(240);
}

std::string TRUDaBancoSantander::MontarMensagensSegmentoR(const TRUDaTitulo& t) {
  if (t.Mensagem.empty()) return Replicate(' ', 80);
  // A single message still fills the 80 columns, as 40 of text and 40 of blanks.
  return mensagem(t, 0) + mensagem(t, 1);
}

std::string TRUDaBancoSantander::MontarMensagensSegmentoS(const TRUDaTitulo& t) {
  if (t.Mensagem.size() <= 2) return Replicate(' ', 200);
  std::string s;
  // Takes the third to the seventh message, 5 x 40 = 200 columns. The first two belong to segment
  // R and an eighth is not sent. With four messages, 80 columns are used and the padding supplies
  // the other 120.
  for (std::size_t i = 2; i < t.Mensagem.size() && i < 7; ++i) s += mensagem(t, i);
  return PadRight(s, 200);
}

// Works out the shared values first, then writes segment P for each title and the others only for
// movement 01. Q and S always follow in that case, R needs a fine and Y a PIX key. The title's
// instructions may change on the way, through DefineCodigoProtesto.
std::string TRUDaBancoSantander::GerarRegistroTransacao240(TRUDaTitulo& t) {
  const TRUDaTituloAdicionais& ad = std::as_const(t).Adicionais();
  const TRUDaCedente& c = Cedente();
  const TRUDaSacado& s = t.Sacado();
  const TRUDaSacadoAvalista& g = s.SacadoAvalista();
  const std::string movimento = TipoOcorrenciaToCodRemessa(t.OcorrenciaOriginal.Tipo);
  // Agency and check digit are padded as one text so that segment P can split it at a fixed place:
  // 123 with digit 4 becomes 01234, then 0123 and 4.
  const std::string agencia = PadLeft(Digits(c.Agencia()) + c.AgenciaDigito, 5, '0');
  // The stored account can be longer than the field, so the last nine digits are kept: 00012345678
  // becomes 012345678.
  const std::string conta = PadLeft(Right(Digits(c.Conta()), 9), 9, '0');
  const std::string digitoConta = Digits(c.ContaDigito);
  std::string nossoNumero = t.NossoNumero() + CalcularDigitoVerificador(t);
  // Leading zeros go first so that the number and its digit can be filled to exactly 13 whatever
  // their stored padding. If the text is all zeros, the search finds nothing, the smaller value is
  // the text's size and everything is erased; the padding then gives 13 zeros.
  nossoNumero.erase(0, std::min(nossoNumero.find_first_not_of('0'), nossoNumero.size()));
  nossoNumero = PadLeft(nossoNumero, 13, '0');

  std::string codigoJuros = CodigoJurosMora(t);
  // The rate cut (not rounded) to its decimal places is not positive.
  std::int64_t corte = 1;
  // Builds the divisor that drops the decimals beyond CasasDecimaisMoraJuros. With two places,
  // 0.01 survives the division but 0.004 becomes 0 and counts as no interest. A negative setting
  // is treated as zero places.
  for (int i = std::max(CasasDecimaisMoraJuros, 0); i < rtl::Decimal::kPlaces; ++i) corte *= 10;
  std::string dataJuros;
  // No interest is sent as code 3 with a zero date. This must be settled before valorJuros, which
  // picks its format by the code.
  if (t.ValorMoraJuros.raw() / corte <= 0) {
    codigoJuros = "3";
    dataJuros = "00000000";
  } else {
    dataJuros = DataJurosMora(t, "ddmmyyyy");
  }
  // Code 2 has its own format, made by ValorMoraJurosEmCampo; the other codes send the amount in
  // cents.
  const std::string valorJuros = codigoJuros == "2" ? ValorMoraJurosEmCampo(15, t) : cents(t.ValorMoraJuros, 15);
  // Also normalises the title's two instructions, and raises if the write-off code is not
  // accepted, before any segment has been numbered.
  const std::string protesto = PadRight(DefineCodigoProtesto(t), 4);
  // Days from the due date to the write-off date (the write-off comes after the due date).
  const std::string diasBaixa =
      DaySerial(t.DataBaixa) > 0 && t.DataBaixa > t.Vencimento()
          ? PadLeft(std::to_string(DaysBetween(t.Vencimento(), t.DataBaixa)), 2, '0')
          : "00";
  // The payer's type comes as two characters, as the 400 record uses it, but segment Q has one
  // column: 01 becomes 1.
  const std::string tipoSacado = Copy(CodigoTipoPessoaSacado(t), 2, 1);

  TStringList registros;
  // Writes the 17 columns that the segments share and takes the next sequence number. Call it once
  // for each record, in the order in which the records are added, or the numbers in the batch will
  // not follow the lines.
  auto inicio = [&](TRegistroCNAB& r, const char* segmento) {
    r(1, 3, "033", "Banco")(4, 4, "0001", "Lote")(8, 1, "3", "Tipo de registro")
     (9, 5, IntZero(++QtdRegsLote, 5), "Sequencial")(14, 1, segmento, "Segmento")(15, 1, " ", "Branco")
     (16, 2, movimento, "Movimento");
  };
  TRegistroCNAB p("segmento P", &t);
  inicio(p, "P");
  // The agency and its digit are cut from the five characters padded above. The same account and
  // digit fill both account areas, at columns 23 and 33. DefineEspecieDoc raises for a kind
  // outside the 240 table, so such a title returns no text at all.
  p(18, 4, Copy(agencia, 1, 4), "Agência")(22, 1, Copy(agencia, 5, 1), "Dígito da agência")(23, 9, conta, "Conta")
   (32, 1, digitoConta, "Dígito da conta")(33, 9, conta, "Conta")(42, 1, digitoConta, "Dígito da conta")
   (43, 2, "  ", "Brancos")(45, 13, nossoNumero, "Nosso número")(58, 1, CodigoCaracTitulo(t), "Carteira")
   (59, 1, DefineFormaCadastramento(t), "Forma de cadastramento")(60, 1, DefineTipoDocumento(t), "Tipo de documento")
   (61, 2, "  ", "Brancos")(63, 15, PadRight(Copy(t.NumeroDocumento, 1, 15), 15), "Número do documento")
   (78, 8, DataOuZeros(t.Vencimento(), "ddmmyyyy"), "Vencimento")(86, 15, cents(t.ValorDocumento(), 15), "Valor")
   (101, 4, "0000", "Agência cobradora")(105, 1, "0", "Dígito")(106, 1, " ", "Branco")
   (107, 2, DefineEspecieDoc(t), "Espécie")(109, 1, LetraAceiteAN(t), "Aceite")
   (110, 8, DataOuZeros(t.DataDocumento, "ddmmyyyy"), "Data de emissão")(118, 1, codigoJuros, "Código de juros")
   (119, 8, dataJuros, "Data de juros")(127, 15, valorJuros, "Juros")(142, 1, CodigoDescontoTitulo(t), "Código de desconto")
   (143, 8, DefineDataDesconto(t, "ddmmyyyy"), "Data do desconto")(151, 15, cents(t.ValorDesconto, 15), "Desconto")
   (166, 15, cents(t.ValorIOF, 15), "IOF")(181, 15, cents(t.ValorAbatimento, 15), "Abatimento")
   (196, 25, PadRight(t.SeuNumero, 25), "Seu número")(221, 4, protesto, "Protesto e baixa")(225, 1, "0", "Zero")
   (226, 2, diasBaixa, "Dias para baixa")(228, 2, "00", "Moeda")(230, 11, Replicate(' ', 11), "Brancos");
  registros.push_back(p.Texto(240));

  // Other movements refer to the title by segment P alone, with no payer, messages or PIX key.
  if (movimento == "01") {
    // Keeping only digits lets the code be cut by position: 12345-678 becomes 12345 and 678, and a
    // missing part is filled with zeros.
    const std::string cep = Digits(s.CEP);
    TRegistroCNAB q("segmento Q", &t);
    inicio(q, "Q");
    q(18, 1, tipoSacado, "Tipo de inscrição do pagador")(19, 15, PadLeft(Trim(fiscal::DocumentoSemMascara(s.CNPJCPF)), 15, '0'), "CNPJ/CPF")
     (34, 40, PadRight(Trim(s.NomeSacado), 40), "Nome")
     (74, 40, PadRight(s.Logradouro + " " + s.Numero + " " + s.Complemento, 40), "Endereço")
     (114, 15, PadRight(Trim(s.Bairro), 15), "Bairro")(129, 5, PadLeft(Copy(cep, 1, 5), 5, '0'), "CEP")
     (134, 3, PadLeft(Copy(cep, 6, 3), 3, '0'), "Sufixo do CEP")(137, 15, PadRight(Trim(s.Cidade), 15), "Cidade")
     (152, 2, PadRight(s.UF, 2), "UF")(154, 1, CodigoTipoPessoaAvalista(t), "Tipo de inscrição do avalista")
     (155, 15, PadLeft(fiscal::DocumentoSemMascara(g.CNPJCPF), 15, '0'), "CNPJ/CPF do avalista")
     (170, 40, PadRight(g.NomeAvalista, 40), "Nome do avalista")(210, 12, "000000000000", "Banco correspondente")
     (222, 19, Replicate(' ', 19), "Brancos");
    registros.push_back(q.Texto(240));

    // A positive fine alone decides whether segment R is written; the second and third discounts
    // and the first two messages travel with it.
    if (t.PercentualMulta.isPositive()) {
      using TD = TRUDaTipoDesconto;
      // Fills 24 columns from pos: 1 for the type, 8 for the date and 15 for the amount. That is
      // why the third discount starts at 18 + 24 = 42 and the fine at 66.
      auto desconto = [&](TRegistroCNAB& r, std::size_t pos, TD tipo, const rtl::Date& d, rtl::Decimal v,
                          const char* nome) {
        // When the type grants no discount, date and amount are sent as zeros even if the title
        // still holds values for them.
        const bool ativo = tipo != TD::tdNaoConcederDesconto;
        r(pos, 1, TipoDescontoToString(tipo), nome)
         (pos + 1, 8, ativo && DaySerial(d) > 0 ? FormatDate(d, "ddmmyyyy") : "00000000", nome)
         (pos + 9, 15, ativo && v.isPositive() ? cents(v, 15) : Replicate('0', 15), nome);
      };
      TRegistroCNAB r("segmento R", &t);
      inicio(r, "R");
      desconto(r, 18, ad.TipoDesconto2, ad.DataDesconto2, ad.ValorDesconto2, "Desconto 2");
      desconto(r, 42, ad.TipoDesconto3, ad.DataDesconto3, ad.ValorDesconto3, "Desconto 3");
      // PercentualMulta holds either the amount or the rate, and the code tells which one. Both
      // are sent with two implied decimals, so 2 per cent is written as 200 after the leading
      // zeros.
      r(66, 1, t.MultaValorFixo ? "1" : "2", "Código da multa")(67, 8, DataOuZeros(t.DataMulta, "ddmmyyyy"), "Data da multa")
       (75, 15, IntZero(t.PercentualMulta.scaled(2, rtl::Rounding::HalfEven), 15), "Multa")(90, 10, Replicate(' ', 10), "Brancos")
       (100, 80, MontarMensagensSegmentoR(t), "Mensagens")(180, 61, Replicate(' ', 61), "Brancos");
      registros.push_back(r.Texto(240));
    }
    // The key belongs to the assignor, so with one configured, each title sent with movement 01
    // gets a segment Y. Key types not listed below share code 5.
    if (c.PIX.TipoChavePIX != TRUDaPIXTipoChave::tchNenhuma) {
      std::string tipo;
      switch (c.PIX.TipoChavePIX) {
        case TRUDaPIXTipoChave::tchCPF: tipo = "1"; break;
        case TRUDaPIXTipoChave::tchCNPJ: tipo = "2"; break;
        case TRUDaPIXTipoChave::tchCelular: tipo = "3"; break;
        case TRUDaPIXTipoChave::tchEmail: tipo = "4"; break;
        default: tipo = "5"; break;
      }
      TRegistroCNAB y("segmento Y", &t);
      inicio(y, "Y");
      // Register 03 with the key at column 82 and the TXID at 159 is the same arrangement that
      // LerSegmentoRetorno240 reads back.
      y(18, 2, "03", "Identificação do registro")(20, 61, Replicate(' ', 61), "Brancos")(81, 1, tipo, "Tipo de chave")
       (82, 77, PadRight(c.PIX.Chave, 77), "Chave PIX")(159, 35, PadRight(t.QrCode().txId, 35), "TXID")
       (194, 47, Replicate(' ', 47), "Brancos");
      registros.push_back(y.Texto(240));
    }
    TRegistroCNAB sg("segmento S", &t);
    inicio(sg, "S");
    // Written even when there is no third message; the 200 message columns are then blank.
    sg(18, 1, "2", "Tipo de impressão")(19, 200, MontarMensagensSegmentoS(t), "Mensagens")
     (219, 22, Replicate(' ', 22), "Brancos");
    registros.push_back(sg.Texto(240));
  }
  return Join(registros, "\r\n");
}

std::string TRUDaBancoSantander::GerarRegistroTrailler240(TStringList&) {
  // The destructor runs after the returned text has been built, so the counters can still be used
  // below. It also clears them if building a record raises, and the next remittance starts from
  // zero either way.
  struct Zerar {
    TRUDaBancoClass& b;
    ~Zerar() {
      b.QtdRegsLote = 0;
      b.QtdRegsCobranca = 0;
      b.VlrRegsCobranca = rtl::Decimal();
    }
  } zerar{*this};
  TRegistroCNAB l("trailer de lote", nullptr);
  // The two extra records are the batch header and this trailer. One title with segments P, Q and
  // S gives 3 + 2 = 5.
  l(1, 3, "033", "Banco")(4, 4, "0001", "Lote")(8, 1, "5", "Tipo de registro")(9, 9, Replicate(' ', 9), "Brancos")
   (18, 6, IntZero(QtdRegsLote + 2, 6), "Registros do lote")(24, 217, Replicate(' ', 217), "Brancos");
  TRegistroCNAB a("trailer de arquivo", nullptr);
  // Counts all lines of the file: the segments plus two headers and two trailers, so the same
  // three segments give 7.
  a(1, 3, "033", "Banco")(4, 4, "9999", "Lote")(8, 1, "9", "Tipo de registro")(9, 9, Replicate(' ', 9), "Brancos")
   (18, 6, "000001", "Lotes")(24, 6, IntZero(QtdRegsLote + 4, 6), "Registros do arquivo")
   (30, 211, Replicate(' ', 211), "Brancos");
  return l.Texto(240) + "\r\n" + a.Texto(240);
}

void TRUDaBancoSantander::DefineOcorrenciaRetorno240(const std::string& codigo, std::string_view linha,
                                                      TRUDaTitulo& t) {
  // Text that is not a number becomes -1, matches no case and leaves the title's occurrence type
  // as it was, as an unlisted code does.
  const int n = static_cast<int>(StrToIntDef(codigo, -1));
  bool motivos = false;
  switch (n) {
    // The flag marks the codes whose line also carries reasons: 3, 6, 9, 17, 26 and 30. For the
    // others the reason columns are not read.
    case 3: t.OcorrenciaOriginal.Tipo = TO::toRetornoRegistroRecusado; motivos = true; break;
    case 26: t.OcorrenciaOriginal.Tipo = TO::toRetornoInstrucaoRejeitada; motivos = true; break;
    case 30: t.OcorrenciaOriginal.Tipo = TO::toRetornoAlteracaoDadosRejeitados; motivos = true; break;
    case 17: t.OcorrenciaOriginal.Tipo = TO::toRetornoLiquidadoAposBaixaOuNaoRegistro; motivos = true; break;
    case 6:
    case 9: t.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(n); motivos = true; break;
    case 2:
    case 11:
    case 12:
    case 13:
    case 14: t.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(n); break;
    case 4: t.OcorrenciaOriginal.Tipo = TO::toRetornoTransferenciaCarteiraEntrada; break;
    case 5: t.OcorrenciaOriginal.Tipo = TO::toRetornoTransferenciaCarteiraBaixa; break;
    case 19: t.OcorrenciaOriginal.Tipo = TO::toRetornoRecebimentoInstrucaoProtestar; break;
    case 20: t.OcorrenciaOriginal.Tipo = TO::toRetornoRecebimentoInstrucaoSustarProtesto; break;
    case 23: t.OcorrenciaOriginal.Tipo = TO::toRetornoEntradaEmCartorio; break;
    case 24: t.OcorrenciaOriginal.Tipo = TO::toRetornoRetiradoDeCartorio; break;
    case 25: t.OcorrenciaOriginal.Tipo = TO::toRetornoBaixaPorProtesto; break;
    case 27: t.OcorrenciaOriginal.Tipo = TO::toRetornoAlteracaoUsoCedente; break;
    case 28: t.OcorrenciaOriginal.Tipo = TO::toRetornoDebitoTarifas; break;
    case 29: t.OcorrenciaOriginal.Tipo = TO::toRetornoOcorrenciasDoSacado; break;
    case 32: t.OcorrenciaOriginal.Tipo = TO::toRetornoIOFInvalido; break;
    case 51: t.OcorrenciaOriginal.Tipo = TO::toRetornoTituloDDAReconhecidoPagador; break;
    case 52: t.OcorrenciaOriginal.Tipo = TO::toRetornoTituloDDANaoReconhecidoPagador; break;
    case 53: t.OcorrenciaOriginal.Tipo = TO::toRetornoTituloDDARecusadoCIP; break;
    default: break;
  }
  if (!motivos) return;
  // Five reasons of two digits sit side by side in columns 209 to 218. Blank, zero or non-numeric
  // ones are skipped, so 0300000000 yields only 03.
  for (std::size_t pos = 209; pos <= 217; pos += 2) {
    const std::string m = Col(linha, pos, 2);
    if (StrToIntDef(m, 0) <= 0) continue;
    // Code and description are added together so that the same index matches in both lists. The
    // description depends on the occurrence type, which must already be set.
    t.MotivoRejeicaoComando.push_back(m);
    t.DescricaoMotivoRejeicaoComando.push_back(
        CodMotivoRejeicaoToDescricao(t.OcorrenciaOriginal.Tipo, static_cast<int>(StrToIntDef(m, 0))));
  }
}

// Each title's nosso número is read with the layout's 12 positions, which are back after
// the reading, also when the file is refused.
void TRUDaBancoSantander::LerRetorno240(const TArquivoRetorno& retorno) {
  struct Restaurar {
    TRUDaBancoClass& banco;
    ~Restaurar() { banco.TamanhoMaximoNossoNum = 12; }
  } restaurar{*this};
  TamanhoMaximoNossoNum = 12;
  TRUDaBancoClass::LerRetorno240(retorno);
}

void TRUDaBancoSantander::LerHeaderRetorno240(const TArquivoRetorno& retorno) {
  const std::string_view h = retorno[0];
  TRUDaBoleto& b = RUDaBoleto();
  // A column that is not a number gives -1 and is refused like another bank's number, before the
  // component or the assignor is touched.
  if (StrToIntDef(Col(h, 1, 3), -1) != Numero)
    throw ERUDaBoletoException(b.NomeArqRetorno + "não é um arquivo de retorno do banco\r\n" + Nome);
  TRUDaCedente& c = Cedente();
  const std::string codigo = Col(h, 53, 9);
  const std::string nome = Col(h, 73, 30);
  const std::string agencia = Col(h, 33, 4);
  const std::string digitoAgencia = Col(h, 37, 1);
  // Brought to TamanhoConta digits, 11 here, before it is handed to the check below.
  const std::string conta = PadLeft(Digits(Col(h, 38, 9)), static_cast<std::size_t>(TamanhoConta), '0');
  const std::string digitoConta = Col(h, 47, 1);
  const bool cpf = Col(h, 17, 1) == "1";
  // The document field is 15 wide and aligned to the right, ending at column 32, so the 11 digits
  // of a CPF start at 22 and the 14 of a CNPJ at 19.
  const std::string documento = cpf ? Col(h, 22, 11) : Col(h, 19, 14);
  // Runs before the assignor is changed, so if the check raises, the configured data stays whole.
  ValidarDadosRetorno(agencia, conta, documento, false);
  // A checked return leaves the configured assignor as it is; only a return the component
  // is told to read the assignor from replaces it.
  if (b.LeCedenteRetorno) {
    c.TipoInscricao = cpf ? TRUDaPessoaCedente::pFisica : TRUDaPessoaCedente::pJuridica;
    c.Nome = nome;
    c.CodigoCedente = codigo;
    try {
      c.SetCNPJCPF(documento);
    } catch (const ERUDaBoletoException&) {
      // an invalid document in the file leaves the assignor's as it was
    }
    c.SetAgencia(agencia);
    c.AgenciaDigito = digitoAgencia;
    c.SetConta(conta);
    c.ContaDigito = digitoConta;
  }
  // Set whether or not the assignor is read from the file, but only after the check above has
  // passed.
  b.DataArquivo = data8(Col(h, 144, 8));
  b.NumeroArquivo = static_cast<int>(StrToIntDef(Col(h, 158, 6), 0));
}

void TRUDaBancoSantander::LerSegmentoTRetorno240(std::string_view l, TRUDaTitulo& t) {
  // The read starts at column 41 and takes 12 or, with the complete number, 13 columns, ending at
  // 53 just before the wallet at 54.
  t.SetNossoNumero(DefineNossoNumeroRetorno(l));
  t.NumeroDocumento = Col(l, 55, 15);
  t.SeuNumero = Col(l, 101, 25);
  t.SetCarteira(Col(l, 54, 1));
  t.SetVencimento(data8(Col(l, 70, 8)));
  t.SetValorDocumento(ValorCentavos(l, 78, 15));
  t.ValorDespesaCobranca = ValorCentavos(l, 194, 15);
  // As in the header, the document is aligned to the right: the field runs from 129 to 143, so the
  // last 11 digits start at 133.
  if (Col(l, 128, 1) == "1") {
    t.Sacado().Pessoa = TRUDaPessoa::pFisica;
    t.Sacado().CNPJCPF = Trim(Col(l, 133, 11));
  } else {
    t.Sacado().Pessoa = TRUDaPessoa::pJuridica;
    t.Sacado().CNPJCPF = Trim(Col(l, 129, 15));
  }
  t.Sacado().NomeSacado = Trim(Col(l, 144, 40));
  DefineOcorrenciaRetorno240(Col(l, 16, 2), l, t);
  // The read above may have left 13 here; the 12 of the layout is put back before other code uses
  // the length.
  TamanhoMaximoNossoNum = 12;
}

void TRUDaBancoSantander::LerSegmentoRetorno240(const std::string& segmento, std::string_view l, TRUDaTitulo& t) {
  // Segment U completes a title with amounts and dates and Y with its PIX data; other segments are
  // ignored here, and T has its own method.
  if (segmento == "U") {
    LerValoresSegmentoU(l, t, true, ValorCentavos);
    t.DataOcorrencia = data8(Col(l, 138, 8));
    t.DataCredito = data8(Col(l, 146, 8));
  } else if (segmento == "Y") {
    // Segment Y can carry other registers, and only in 03 do these columns hold the key and the
    // TXID.
    if (Col(l, 18, 2) == "03")
      t.QrCode().PIXQRCodeDinamico(Trim(Col(l, 82, 77)), Trim(Col(l, 159, 35)), t);
  }
}

}  // namespace boleto
