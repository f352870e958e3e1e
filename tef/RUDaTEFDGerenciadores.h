#pragma once
// The file-exchange payment managers: each driver only sets the manager's exchange
// files, its program, its kind and its name; the exchange is the base's.
#include "tef/RUDaTEFDClass.h"

namespace tef {

class TRUDaTEFDArquivos : public TRUDaTEFDClassTXT {
 public:
  TRUDaTEFDArquivos(TRUDaTEFD& owner, TRUDaTEFDTipo tipo, std::string name, const std::string& arqReq,
                    const std::string& arqTemp, const std::string& arqSTS, const std::string& arqResp,
                    const std::string& gpExeName);
};

// The Auttar manager: its program under the program-files folder, and the mark of a
// further card of the same receipt in the request.
class TRUDaTEFDAuttar : public TRUDaTEFDArquivos {
 public:
  explicit TRUDaTEFDAuttar(TRUDaTEFD& owner);
  void FinalizarRequisicao() override;
  // "ProgramFiles(x86)", else "ProgramFiles", followed by "\Auttar\IntegradorTEF-IP.exe".
  static std::string ProgramaPadrao(const std::string& programFilesX86, const std::string& programFiles);
};

std::unique_ptr<TRUDaTEFDClass> CriarDial(TRUDaTEFD& o);
std::unique_ptr<TRUDaTEFDClass> CriarDisc(TRUDaTEFD& o);
std::unique_ptr<TRUDaTEFDClass> CriarHiper(TRUDaTEFD& o);
std::unique_ptr<TRUDaTEFDClass> CriarGpu(TRUDaTEFD& o);
std::unique_ptr<TRUDaTEFDClass> CriarGoodCard(TRUDaTEFD& o);
std::unique_ptr<TRUDaTEFDClass> CriarFoxWin(TRUDaTEFD& o);
std::unique_ptr<TRUDaTEFDClass> CriarPetroCard(TRUDaTEFD& o);
std::unique_ptr<TRUDaTEFDClass> CriarCrediShop(TRUDaTEFD& o);
std::unique_ptr<TRUDaTEFDClass> CriarConvCard(TRUDaTEFD& o);
std::unique_ptr<TRUDaTEFDClass> CriarCliSitefModular(TRUDaTEFD& o);
std::unique_ptr<TRUDaTEFDClass> CriarDirecao(TRUDaTEFD& o);

}  // namespace tef
